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
std::array<int, 3> ToRgb(int Y, int U, int V, const TMatrix& M) {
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
                    const std::array<int, 3> Want = ToRgb(Luma, U, V, Matrix);
                    const std::array<int, 3> As601 = ToRgb(Luma, U, V, Bt601);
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

// Each pixel takes the chroma sample its 2 x 2 block shares, with no interpolation: the whole
// picture, grain and bar edges included, matches that conversion within a level, so no chroma
// of the picture runs into the rows of a bar (which Autocrop would then see as picture).
TEST(Mpeg2Matrix, EachPixelTakesTheChromaSampleOfItsBlock) {
    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    Spec.Width = 176;
    Spec.Height = 144;
    Spec.Frames = 3;
    Spec.BarTop = 24;
    Spec.BarBottom = 40;
    Spec.BarColor = QColor(24, 24, 24);
    Spec.Noise = 16;
    const QString Path = Dir.filePath("grain.vob");
    WriteTestVideo(Path, Spec);
    for (int Index = 0; Index < Spec.Frames; ++Index) {
        const TTestYuvPicture Reference = DecodeReferencePicture(Path, Index);
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        Decoder.Skip(Index);
        const uint8_t* Frame = Decoder.GetFrame();
        ASSERT_NE(Frame, nullptr);
        int Farthest = 0;
        for (int Y = 0; Y < Spec.Height; ++Y)
            for (int X = 0; X < Spec.Width; ++X) {
                const int At = Y / 2 * (Reference.Width / 2) + X / 2;
                const std::array<int, 3> Want =
                    ToRgb(static_cast<uint8_t>(Reference.Y[Y * Reference.Width + X]),
                          static_cast<uint8_t>(Reference.U[At]),
                          static_cast<uint8_t>(Reference.V[At]), Bt601);
                const uint8_t* Pixel = Frame + ((Spec.Height - 1 - Y) * Spec.Width + X) * 3;
                for (int C = 0; C < 3; ++C)
                    Farthest = std::max(Farthest, std::abs(Pixel[2 - C] - Want[C]));
            }
        EXPECT_LE(Farthest, 1) << "frame " << Index + 1;
    }
}
