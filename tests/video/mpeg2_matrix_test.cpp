// The colour matrix a stream signals in its sequence display extension: our pictures match a
// reference conversion of what libavcodec decodes from the same stream, within one level.

#include "mpeg2_test_util.h"
#include "qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

struct TMatrix {
    TTestMatrix Signalled;
    double Kr, Kb; // luma weights of red and blue
};

constexpr TMatrix Bt601{TTestMatrix::Unspecified, 0.299, 0.114};

// Limited-range Y'CbCr to 8-bit R'G'B' with the matrix's weights.
std::array<int, 3> YuvToRgb(int Y, double U, double V, const TMatrix& M) {
    const double L = (Y - 16) / 219.0, Pb = (U - 128) / 224.0, Pr = (V - 128) / 224.0;
    const double R = L + 2 * (1 - M.Kr) * Pr, B = L + 2 * (1 - M.Kb) * Pb;
    const double G = (L - M.Kr * R - M.Kb * B) / (1 - M.Kr - M.Kb);
    auto Level = [](double C) {
        return static_cast<int>(std::lround(std::clamp(C, 0.0, 1.0) * 255));
    };
    return {Level(R), Level(G), Level(B)};
}

} // namespace

TEST(Mpeg2Matrix, PicturesAreConvertedWithTheMatrixTheStreamSignals) {
    QTemporaryDir Dir;
    const TMatrix Matrices[] = {Bt601,
                                {TTestMatrix::Bt709, 0.2126, 0.0722},
                                {TTestMatrix::Fcc, 0.30, 0.11},
                                {TTestMatrix::Smpte240m, 0.212, 0.087}};
    const QColor Colours[] = {QColor(200, 40, 60), QColor(30, 160, 220), QColor(240, 220, 40)};
    for (const TMatrix& Matrix : Matrices)
        for (const QColor& Colour : Colours) {
            TTestVideoSpec Spec;
            Spec.Width = 176;
            Spec.Height = 144;
            Spec.Frames = 3;
            Spec.BarTop = Spec.BarBottom = 32;
            Spec.BarColor = Colour;
            Spec.Matrix = Matrix.Signalled;
            const QString Path = Dir.filePath("matrix.vob");
            WriteTestVideo(Path, Spec);
            const TTestYuvPicture Reference = DecodeReferencePicture(Path, 0);
            TMPEG2Decoder Decoder;
            Decoder.Open(Path);
            const uint8_t* Frame = Decoder.GetFrame();
            ASSERT_NE(Frame, nullptr);
            int Farthest601 = 0;
            // Inside the top bar, where the colour is flat in every plane.
            for (int Y = 4; Y < 28; Y += 5)
                for (int X = 4; X < Spec.Width - 4; X += 7) {
                    const int Luma = static_cast<uint8_t>(Reference.Y[Y * Reference.Width + X]);
                    const int At = Y / 2 * (Reference.Width / 2) + X / 2;
                    const int U = static_cast<uint8_t>(Reference.U[At]);
                    const int V = static_cast<uint8_t>(Reference.V[At]);
                    const std::array<int, 3> Want = YuvToRgb(Luma, U, V, Matrix);
                    const std::array<int, 3> As601 = YuvToRgb(Luma, U, V, Bt601);
                    const uint8_t* Pixel = Frame + ((Spec.Height - 1 - Y) * Spec.Width + X) * 3;
                    for (int C = 0; C < 3; ++C) {
                        EXPECT_NEAR(Pixel[2 - C], Want[C], 1)
                            << "matrix " << static_cast<int>(Matrix.Signalled) << " colour "
                            << Colour.name().toStdString() << " channel " << C << " at " << X << ","
                            << Y;
                        Farthest601 = std::max(Farthest601, std::abs(Want[C] - As601[C]));
                    }
                }
            // The test tells the matrices apart: BT.601 would be several levels off (FCC's
            // weights lie within a level of BT.601's).
            if (Matrix.Signalled == TTestMatrix::Bt709 ||
                Matrix.Signalled == TTestMatrix::Smpte240m) {
                EXPECT_GT(Farthest601, 3) << static_cast<int>(Matrix.Signalled);
            }
        }
}

namespace {

// libswscale's bicubic kernel (B = 0, C = 0.6), the filter players and the ffmpeg tool use.
double Bicubic(double D) {
    D = std::abs(D);
    if (D < 1)
        return 1.4 * D * D * D - 2.4 * D * D + 1;
    if (D < 2)
        return -0.6 * D * D * D + 3 * D * D - 4.8 * D + 2.4;
    return 0;
}

// The chroma of pixel (X, Y) interpolated from a 4:2:0 plane at MPEG-2's siting: sample K on
// luma column 2K and halfway between luma rows 2K and 2K + 1, or, interlaced, each field's
// own lines a quarter (top) or three quarters (bottom) of the way between its rows; the
// picture's edges repeated.
double Chroma(const QByteArray& Plane, int Width, int Height, bool Interlaced, int X, int Y) {
    const int Field = Interlaced ? Y % 2 : 0, Row = Interlaced ? Y / 2 : Y;
    const int Lines = Interlaced ? (Height / 2 + 1 - Field) / 2 : Height / 2;
    const double Siting = Interlaced ? (Field ? 0.75 : 0.25) : 0.5;
    const double Across = X / 2.0, Down = (Row - Siting) / 2;
    double Sum = 0;
    for (int Line = static_cast<int>(std::floor(Down)) - 1; Line <= std::floor(Down) + 2; ++Line)
        for (int K = static_cast<int>(std::floor(Across)) - 1; K <= std::floor(Across) + 2; ++K) {
            const int At = Field + (Interlaced ? 2 : 1) * std::clamp(Line, 0, Lines - 1);
            Sum += Bicubic(Down - Line) * Bicubic(Across - K) *
                   static_cast<uint8_t>(Plane[At * (Width / 2) + std::clamp(K, 0, Width / 2 - 1)]);
        }
    return Sum;
}

} // namespace

// The chroma is interpolated at MPEG-2's siting, per field in an interlaced picture: the whole
// picture, grain, letterbox edges and frame code included, matches that conversion within a
// level in every frame of a GOP.
TEST(Mpeg2Matrix, ChromaIsInterpolatedAtMpeg2Siting) {
    QTemporaryDir Dir;
    for (const bool Interlaced : {false, true}) {
        TTestVideoSpec Spec;
        Spec.Width = 176;
        Spec.Height = 144;
        Spec.Frames = 3;
        Spec.Interlaced = Interlaced;
        Spec.BarTop = 24;
        Spec.BarBottom = 40;
        Spec.BarColor = QColor(200, 40, 60);
        Spec.Noise = 16;
        const QString Path = Dir.filePath("grain.vob");
        WriteTestVideo(Path, Spec);
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        for (int Index = 0; Index < Spec.Frames; ++Index) {
            const TTestYuvPicture Reference = DecodeReferencePicture(Path, Index);
            const uint8_t* Frame = Decoder.GetFrame();
            ASSERT_NE(Frame, nullptr);
            int Farthest = 0;
            for (int Y = 0; Y < Spec.Height; ++Y)
                for (int X = 0; X < Spec.Width; ++X) {
                    const std::array<int, 3> Want = YuvToRgb(
                        static_cast<uint8_t>(Reference.Y[Y * Reference.Width + X]),
                        Chroma(Reference.U, Spec.Width, Spec.Height, Interlaced, X, Y),
                        Chroma(Reference.V, Spec.Width, Spec.Height, Interlaced, X, Y), Bt601);
                    const uint8_t* Pixel = Frame + ((Spec.Height - 1 - Y) * Spec.Width + X) * 3;
                    for (int C = 0; C < 3; ++C)
                        Farthest = std::max(Farthest, std::abs(Pixel[2 - C] - Want[C]));
                }
            EXPECT_LE(Farthest, 1)
                << (Interlaced ? "interlaced" : "progressive") << " frame " << Index + 1;
        }
    }
}
