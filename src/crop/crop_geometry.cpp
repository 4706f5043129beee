/*
 * Computes the cropped area's display aspect and the margin value that keeps one pixel between
 * partner margins, summing sizes in 64 bits.
 */
#include "crop/crop_geometry.h"

#include "core/errors.h"

#include <cstdint>

double TargetRatio(const CropFrame& Frame) {
    const double PixelShape = Divide(Frame.AspX, Frame.AspY);
    const CropMargins& M = Frame.Margins;
    // 64-bit, so sizes far beyond any picture cannot wrap around.
    const std::int64_t W = std::int64_t(Frame.ResX) - M.X1 - M.X2;
    const std::int64_t H = std::int64_t(Frame.ResY) - M.Y1 - M.Y2;
    return Divide(PixelShape * Frame.ResY * double(W), double(std::int64_t(Frame.ResX) * H));
}

std::optional<int> ClampedMargin(int Own, int Partner, int Limit) {
    if (std::int64_t(Own) + Partner < Limit)
        return std::nullopt;
    // For example, Own 300, Partner 200 and Limit 480 sum to 500, which reaches 480, so 279 is
    // returned.
    return int(std::int64_t(Limit) - Partner - 1);
}
