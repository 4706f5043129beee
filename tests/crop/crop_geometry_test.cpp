/*
 * Tests two crop-geometry helpers. TargetRatio gives the display aspect ratio of the cropped area
 * and raises typed errors when a divisor is zero. ClampedMargin returns a reduced margin only when
 * a margin and its partner would leave no pixel between them. Each table is a named parameter
 * suite, and ratios are also checked as FloatToText shows them to two decimals.
 */
#include "crop/crop_geometry.h"

#include "core/errors.h"
#include "core/std_func.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Ratio is AspX / AspY times cropped width / ResX times ResY / cropped height. For UnevenMargins,
// 720 - 3 - 5 = 712 and 480 - 1 - 7 = 472, giving 4/3 x 480 x 712 / (720 x 472).
struct RatioCase {
    const char* Name;
    double AspX, AspY;
    int ResX, ResY;
    CropMargins Margins;
    double Ratio;      // the exact target
    const char* Shown; // as the panel shows it
};

class TargetRatioOf : public testing::TestWithParam<RatioCase> {};

TEST_P(TargetRatioOf, CroppedAreaGivesItsDisplayRatio) {
    const RatioCase& C = GetParam();
    const double Ratio = TargetRatio({C.AspX, C.AspY, C.ResX, C.ResY, C.Margins});
    EXPECT_NEAR(Ratio, C.Ratio, 1e-12);
    EXPECT_EQ(FloatToText(Ratio, 2), QLatin1String(C.Shown));
}

// The letterbox case keeps 576 - 72 - 72 = 432 rows, so 16/9 x 576/432 = 64/27.
INSTANTIATE_TEST_SUITE_P(
    Crop, TargetRatioOf,
    testing::Values(
        // 16:9 with 72 rows off the top and the bottom: 16/9 x 576/432.
        RatioCase{"Letterbox", 16, 9, 720, 576, {0, 0, 72, 72}, 64.0 / 27.0, "2.37"},
        // 4:3 with 8 columns off each side: not rounded up to 1.33.
        RatioCase{"SideColumns", 4, 3, 720, 576, {8, 8, 0, 0}, 4.0 / 3.0 * 704 / 720, "1.30"},
        RatioCase{"NoCrop", 16, 9, 720, 576, {}, 16.0 / 9.0, "1.78"},
        RatioCase{"SquarePixels", 4, 3, 640, 480, {}, 4.0 / 3.0, "1.33"},
        RatioCase{"UnevenMargins",
                  4,
                  3,
                  720,
                  480,
                  {3, 5, 1, 7},
                  4.0 / 3 * 480 * 712 / (720 * 472),
                  "1.34"},
        RatioCase{
            "FractionalAspect", 2.35, 1, 1920, 1080, {0, 0, 60, 60}, 2.35 * 1080 / 960, "2.64"},
        // Sizes far beyond any picture do not wrap around.
        RatioCase{"HugeSizes", 1, 1, INT_MAX, INT_MAX, {}, 1.0, "1"}),
    [](const testing::TestParamInfo<RatioCase>& Info) { return std::string(Info.param.Name); });

// Message is the exact text the raised KadrelError must carry.
struct ZeroCase {
    const char* Name;
    double AspX, AspY;
    int ResX, ResY;
    CropMargins Margins;
    const char* Message;
};

class TargetRatioFails : public testing::TestWithParam<ZeroCase> {};

// FAIL is reached only when nothing is thrown; an exception of another type escapes the catch and
// fails the test.
TEST_P(TargetRatioFails, OnAZeroDivisor) {
    const ZeroCase& C = GetParam();
    try {
        TargetRatio({C.AspX, C.AspY, C.ResX, C.ResY, C.Margins});
        FAIL() << "no error";
    } catch (const KadrelError& Error) {
        EXPECT_EQ(Error.message(), QLatin1String(C.Message));
    }
}

const char* const ByZero = "Floating point division by zero";
const char* const Invalid = "Invalid floating point operation";

// ByZero applies when only the divisor is zero, as with AspY 0 or a cropped height of 576 - 300 -
// 276 = 0. Invalid applies to 0 / 0, such as an aspect of 0:0 or a zero width that also makes the
// cropped width zero.
INSTANTIATE_TEST_SUITE_P(
    Crop, TargetRatioFails,
    testing::Values(ZeroCase{"AspYZero", 4, 0, 720, 576, {}, ByZero},
                    ZeroCase{"AspectZeroByZero", 0, 0, 720, 576, {}, Invalid},
                    // No width: the cropped width is 0 as well, so 0 / 0.
                    ZeroCase{"ResXZero", 4, 3, 0, 576, {}, Invalid},
                    ZeroCase{"CroppedHeightZero", 4, 3, 720, 576, {0, 0, 300, 276}, ByZero},
                    ZeroCase{"NoPictureAtAll", 4, 3, 0, 0, {}, Invalid}),
    [](const testing::TestParamInfo<ZeroCase>& Info) { return std::string(Info.param.Name); });

// These are the same inputs as AspYZero and ResXZero, checked here by the exception's own type.
TEST(TargetRatio, ZeroDivisorRaisesTheTypedErrors) {
    EXPECT_THROW(TargetRatio({4, 0, 720, 576, {}}), EZeroDivide);
    EXPECT_THROW(TargetRatio({4, 3, 0, 576, {}}), EInvalidOp);
}

// Clamped is empty when Own + Partner is below Limit; otherwise it is Limit - Partner - 1. That
// value goes negative once Partner alone fills the limit, as with 0 and 720 of 720 giving -1.
struct ClampCase {
    int Own, Partner, Limit;
    std::optional<int> Clamped;
};

class ClampedMarginOf : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampedMarginOf, LeavesAtLeastOnePixel) {
    const ClampCase& C = GetParam();
    EXPECT_EQ(ClampedMargin(C.Own, C.Partner, C.Limit), C.Clamped)
        << C.Own << " + " << C.Partner << " of " << C.Limit;
}

INSTANTIATE_TEST_SUITE_P(
    Crop, ClampedMarginOf,
    testing::Values(ClampCase{30, 700, 720, 19}, // 720 - 700 - 1
                    ClampCase{19, 700, 720, std::nullopt}, ClampCase{20, 700, 720, 19},
                    ClampCase{0, 0, 720, std::nullopt}, ClampCase{719, 0, 720, std::nullopt},
                    ClampCase{720, 0, 720, 719}, ClampCase{0, 720, 720, -1},
                    ClampCase{1024, 1024, 576, -449},
                    // No overflow for sums beyond 32 bits.
                    ClampCase{INT_MAX, INT_MAX, 576, 576 - INT_MAX - 1},
                    ClampCase{0, 0, 1, std::nullopt}, ClampCase{1, 0, 1, 0}),
    [](const testing::TestParamInfo<ClampCase>& Info) {
        // Test names allow no '-', so a sign is spelled "minus", and the absolute value is taken
        // in 64 bits so INT_MIN could not overflow.
        const auto Part = [](int Value) {
            return (Value < 0 ? "minus" : "") + std::to_string(std::abs(int64_t(Value)));
        };
        return Part(Info.param.Own) + "_" + Part(Info.param.Partner) + "_of_" +
               Part(Info.param.Limit);
    });

} // namespace
