#include "video/yuv_to_rgb.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Fixed point: vertical chroma weights in 1/4096, horizontal ones in 1/16384 (libswscale's own
// precisions), the interpolated chroma in 1/64 of a level, the matrix in 1/8192. Every sum fits
// a 32-bit integer with room to spare, and the rounding of each step stays far below a level.

namespace {

constexpr int VerticalOne = 1 << 12, HorizontalOne = 1 << 14, MatrixOne = 1 << 13;
constexpr int ChromaShift = 6; // interpolated chroma in 1/64 of a level

// libswscale's bicubic kernel with its default parameters B = 0, C = 0.6.
double Bicubic(double Distance) {
    const double B = 0, C = 0.6, D = std::abs(Distance);
    if (D < 1)
        return ((12 - 9 * B - 6 * C) * D * D * D + (-18 + 12 * B + 6 * C) * D * D + (6 - 2 * B)) /
               6;
    if (D < 2)
        return ((-B - 6 * C) * D * D * D + (6 * B + 30 * C) * D * D + (-12 * B - 48 * C) * D +
                (8 * B + 24 * C)) /
               6;
    return 0;
}

// The four weights of the samples at -1, 0, 1 and 2 around a point Offset (0 to 1) after the
// sample 0, in units of One, rounded so that they sum to One exactly.
std::array<int, 4> Taps(double Offset, int One) {
    std::array<int, 4> Weights;
    int Sum = 0;
    for (int K = 0; K < 4; ++K) {
        Weights[K] = static_cast<int>(std::lround(Bicubic(Offset - (K - 1)) * One));
        Sum += Weights[K];
    }
    // What rounding left over goes to the heaviest weight.
    Weights[Offset < 0.5 ? 1 : 2] += One - Sum;
    return Weights;
}

// The matrix from the colour space's coefficients (libswscale's table, 1/65536) and the range.
struct Matrix {
    int32_t Luma, LumaOffset, CrToR, CbToG, CrToG, CbToB;
};

Matrix MatrixOf(int Colorspace, bool FullRange) {
    // libswscale falls back to BT.601 for the values it does not know, damaged ones included.
    const int* Table = sws_getCoefficients(Colorspace);
    // Its coefficients are for chroma of 224 levels; full-range chroma spans 255.
    const double Chroma = (FullRange ? 224.0 / 255.0 : 1.0) * MatrixOne / 65536.0;
    auto Fixed = [](double Value) { return static_cast<int32_t>(std::lround(Value)); };
    return {Fixed((FullRange ? 1.0 : 255.0 / 219.0) * MatrixOne),
            FullRange ? 0 : 16,
            Fixed(Table[0] * Chroma),
            Fixed(Table[2] * Chroma),
            Fixed(Table[3] * Chroma),
            Fixed(Table[1] * Chroma)};
}

uint8_t Level(int32_t Sum) {
    constexpr int Shift = ChromaShift + 13;
    return static_cast<uint8_t>(std::clamp((Sum + (1 << (Shift - 1))) >> Shift, 0, 255));
}

// One output row from its luma row and four chroma rows (U and V each) weighted by Weights.
// Chroma holds (Width + 1) / 2 + 3 values of each plane: one before and two after the row's
// chroma samples for the horizontal filter. Compiled for AVX2 too, where the processor has it.
[[gnu::target_clones("avx2", "default")]] void
ConvertRow(const uint8_t* Luma, const uint8_t* const Cb[4], const uint8_t* const Cr[4],
           const std::array<int, 4>& Weights, const Matrix& M, int Width, int16_t* U, int16_t* V,
           int16_t* PixelU, int16_t* PixelV, uint8_t* Out) {
    const int ChromaWidth = (Width + 1) / 2;
    // Vertically, in 1/64 of a level, one place right of the start for the horizontal filter.
    constexpr int Round = 1 << (12 - ChromaShift - 1);
    for (int I = 0; I < ChromaWidth; ++I) {
        U[I + 1] = static_cast<int16_t>((Weights[0] * Cb[0][I] + Weights[1] * Cb[1][I] +
                                         Weights[2] * Cb[2][I] + Weights[3] * Cb[3][I] + Round) >>
                                        (12 - ChromaShift));
        V[I + 1] = static_cast<int16_t>((Weights[0] * Cr[0][I] + Weights[1] * Cr[1][I] +
                                         Weights[2] * Cr[2][I] + Weights[3] * Cr[3][I] + Round) >>
                                        (12 - ChromaShift));
    }
    // The edges repeat their samples, as libswscale's filters fold their outer weights in.
    U[0] = U[1];
    V[0] = V[1];
    U[ChromaWidth + 1] = U[ChromaWidth + 2] = U[ChromaWidth];
    V[ChromaWidth + 1] = V[ChromaWidth + 2] = V[ChromaWidth];
    // Horizontally: an even pixel sits on its chroma sample, an odd one halfway to the next.
    static const std::array<int, 4> Half = Taps(0.5, HorizontalOne);
    const int32_t Centre = 128 << ChromaShift, HalfRound = HorizontalOne / 2;
    for (int I = 0; I < ChromaWidth; ++I) {
        PixelU[2 * I] = static_cast<int16_t>(U[I + 1] - Centre);
        PixelV[2 * I] = static_cast<int16_t>(V[I + 1] - Centre);
        PixelU[2 * I + 1] = static_cast<int16_t>(
            ((Half[0] * (U[I] + U[I + 3]) + Half[1] * (U[I + 1] + U[I + 2]) + HalfRound) >> 14) -
            Centre);
        PixelV[2 * I + 1] = static_cast<int16_t>(
            ((Half[0] * (V[I] + V[I + 3]) + Half[1] * (V[I + 1] + V[I + 2]) + HalfRound) >> 14) -
            Centre);
    }
    for (int X = 0; X < Width; ++X) {
        const int32_t L = M.Luma * ((Luma[X] - M.LumaOffset) << ChromaShift);
        const int32_t Cu = PixelU[X], Cv = PixelV[X];
        Out[3 * X] = Level(L + M.CbToB * Cu);
        Out[3 * X + 1] = Level(L - M.CbToG * Cu - M.CrToG * Cv);
        Out[3 * X + 2] = Level(L + M.CrToR * Cv);
    }
}

} // namespace

void ConvertYuv420ToBgr(const Yuv420Picture& Picture, uint8_t* Out, ptrdiff_t Stride) {
    const int W = Picture.Width, H = Picture.Height;
    if (W <= 0 || H <= 0)
        return;
    const int ChromaHeight = (H + 1) / 2;
    const Matrix M = MatrixOf(Picture.Colorspace, Picture.FullRange);
    // The vertical weights for a point 0/8 to 7/8 past a chroma line.
    std::array<std::array<int, 4>, 8> Weights;
    for (int Eighth = 0; Eighth < 8; ++Eighth)
        Weights[Eighth] = Taps(Eighth / 8.0, VerticalOne);
    std::vector<int16_t> U((W + 1) / 2 + 3), V(U.size()), PixelU(W + 1), PixelV(W + 1);
    for (int Y = 0; Y < H; ++Y) {
        // The row's place among the chroma lines, in eighths of a line. A progressive
        // picture's chroma line K sits halfway between luma rows 2K and 2K + 1. In an
        // interlaced one each field has its own chroma lines (the even ones for the top
        // field), each a quarter of the way from the field's row 2K to its row 2K + 1 in the
        // top field and three quarters of the way in the bottom one.
        int Row = Y, Field = 0, Step = 1, Lines = ChromaHeight, Siting = 2;
        if (Picture.Interlaced && ChromaHeight >= 2) {
            Field = Y & 1;
            Row = Y >> 1;
            Step = 2;
            Lines = (ChromaHeight + 1 - Field) / 2;
            Siting = Field ? 3 : 1;
        }
        const int Place = 4 * Row - Siting; // (Row - Siting / 4) / 2 lines, in eighths
        const int Base = Place >= 0 ? Place / 8 : -((-Place + 7) / 8);
        const uint8_t* Cb[4];
        const uint8_t* Cr[4];
        for (int K = 0; K < 4; ++K) {
            const int Line = Field + Step * std::clamp(Base - 1 + K, 0, Lines - 1);
            Cb[K] = Picture.Planes[1] + static_cast<ptrdiff_t>(Line) * Picture.Strides[1];
            Cr[K] = Picture.Planes[2] + static_cast<ptrdiff_t>(Line) * Picture.Strides[2];
        }
        ConvertRow(Picture.Planes[0] + static_cast<ptrdiff_t>(Y) * Picture.Strides[0], Cb, Cr,
                   Weights[Place - 8 * Base], M, W, U.data(), V.data(), PixelU.data(),
                   PixelV.data(), Out + Y * Stride);
    }
}
