// The picture of a test frame: a smooth moving background (so the encoder has real motion to
// code and Autocrop sees picture content), the bars, and the frame number as a block code.
//
// The code is 20 bits in a 10 x 4 grid of square cells: row 0 holds bits 0-9, row 1 bits
// 10-19, rows 2 and 3 the same bits inverted. A set bit is white, a clear one black. Cells are
// at least 8 pixels and sit on the 8-pixel DCT grid, so MPEG-2 quantisation only rounds their
// edges; a reader averages each cell's inner half and needs every bit to disagree clearly with
// its inverted twin, so a damaged or mixed-up picture reads as -1 rather than a wrong number.

#include "frame_code.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

constexpr int CodeColumns = 10;
constexpr int CodeRows = 4;
constexpr int CodeBits = 20;
constexpr uint8_t LumaOne = 235;
constexpr uint8_t LumaZero = 16;

// A triangle wave 0..128..0 with a period of 256: smooth, cheap, and it moves with the frame.
int Triangle(int Value) {
    return std::abs((Value & 255) - 128);
}

struct TLayout {
    int Left, Top, Cell;
};

TLayout CodeLayout(const TTestVideoSpec& Spec) {
    const TTestPictureArea Area = TestPictureArea(Spec);
    int Cell = std::min(Area.Width / (CodeColumns + 2), Area.Height / (CodeRows + 2));
    Cell = std::max(8, Cell / 8 * 8);
    auto Place = [Cell](int Start, int Length, int Count) {
        int Origin = (Start + (Length - Count * Cell) / 2) / 8 * 8;
        if (Origin < Start)
            Origin += 8;
        return std::max(0, Origin);
    };
    return {Place(Area.Left, Area.Width, CodeColumns), Place(Area.Top, Area.Height, CodeRows),
            Cell};
}

bool BitOfCell(int Number, int Column, int Row) {
    const int Bit = (Row % 2) * CodeColumns + Column;
    const bool Value = (Number >> Bit) & 1;
    return Row < 2 ? Value : !Value;
}

// The look of frame Number's scene; none for the rest of the stream.
std::optional<TTestLook> LookOf(int Number, const TTestVideoSpec& Spec) {
    for (const TTestScene& Scene : Spec.Scenes)
        if (Scene.First <= Number && Number <= Scene.Last)
            return Scene.Look;
    return std::nullopt;
}

// A cheap mixing of 32 bits (a finaliser of MurmurHash's kind): noise that needs no generator
// state, fast enough for the long streams of the benchmarks.
uint32_t Mix(uint32_t X) {
    X ^= X >> 16;
    X *= 0x7FEB352Du;
    X ^= X >> 15;
    X *= 0x846CA68Bu;
    return X ^ (X >> 16);
}

void AddNoise(int Number, const TTestVideoSpec& Spec, uint8_t* const Planes[3],
              const int Strides[3]) {
    for (int Plane = 0; Plane < 3; ++Plane) {
        // Grain is mostly brightness: the colour planes get a quarter of it.
        const int Amplitude = Plane ? Spec.Noise / 4 : Spec.Noise;
        const uint32_t Span = 2 * static_cast<uint32_t>(Amplitude) + 1;
        const int W = Plane ? Spec.Width / 2 : Spec.Width;
        const int H = Plane ? Spec.Height / 2 : Spec.Height;
        const int Low = 16, High = Plane ? 240 : 235;
        for (int Y = 0; Y < H; ++Y) {
            uint8_t* Line = Planes[Plane] + Y * Strides[Plane];
            const uint32_t Row = Mix(static_cast<uint32_t>(Number) * 0x9E3779B9u ^
                                     static_cast<uint32_t>(Plane << 24 | Y));
            for (int X = 0; X < W; ++X) {
                const int Delta =
                    static_cast<int>(Mix(Row + static_cast<uint32_t>(X)) % Span) - Amplitude;
                Line[X] = static_cast<uint8_t>(std::clamp(Line[X] + Delta, Low, High));
            }
        }
    }
}

// Text-like white strokes over the middle half of the width, in the subtitle rows: glyphs 4
// pixels wide with 2 between them, every seventh a space, each glyph a different shape.
void PaintSubtitle(int Number, const TTestVideoSpec& Spec, uint8_t* const Planes[3],
                   const int Strides[3]) {
    const TTestRows Rows = TestSubtitleRows(Spec);
    for (int Y = Rows.Top; Y < Rows.Top + Rows.Height && Y < Spec.Height; ++Y)
        for (int X = Spec.Width / 4; X < 3 * Spec.Width / 4; ++X) {
            const int Glyph = X / 6, Column = X % 6, Row = Y - Rows.Top;
            if (Column >= 4 || Glyph % 7 == 0)
                continue;
            const uint32_t Shape = Mix(static_cast<uint32_t>(Glyph + Number));
            const bool Stroke = Column == 0 || (Column == 3 && Shape & 1) ||
                                (Row == 0 && Shape & 2) || (Row == Rows.Height / 2 && Shape & 4) ||
                                (Row == Rows.Height - 1 && Shape & 8);
            if (!Stroke)
                continue;
            Planes[0][Y * Strides[0] + X] = 235;
            Planes[1][Y / 2 * Strides[1] + X / 2] = 128;
            Planes[2][Y / 2 * Strides[2] + X / 2] = 128;
        }
}

} // namespace

TTestRows TestSubtitleRows(const TTestVideoSpec& Spec) {
    const int Height = std::max(8, Spec.BarBottom / 3 / 2 * 2);
    return {Spec.Height - Spec.BarBottom + (Spec.BarBottom - Height) / 2 / 2 * 2, Height};
}

TTestPictureArea TestPictureArea(const TTestVideoSpec& Spec) {
    return {Spec.BarLeft, Spec.BarTop, Spec.Width - Spec.BarLeft - Spec.BarRight,
            Spec.Height - Spec.BarTop - Spec.BarBottom};
}

TYuv RgbToYuv(const QColor& Color) {
    // BT.601 with the limited (16-235) range MPEG-2 uses.
    const double R = Color.red(), G = Color.green(), B = Color.blue();
    auto Clip = [](double V) { return static_cast<uint8_t>(std::clamp(V + 0.5, 0.0, 255.0)); };
    return {Clip(16 + (65.481 * R + 128.553 * G + 24.966 * B) / 255),
            Clip(128 + (-37.797 * R - 74.203 * G + 112.0 * B) / 255),
            Clip(128 + (112.0 * R - 93.786 * G - 18.214 * B) / 255)};
}

void PaintTestFrame(int Number, const TTestVideoSpec& Spec, uint8_t* const Planes[3],
                    const int Strides[3]) {
    const int W = Spec.Width, H = Spec.Height;
    const int N = Number;
    const std::optional<TTestLook> Look = LookOf(Number, Spec);
    if (Look == TTestLook::Black) {
        for (int Plane = 0; Plane < 3; ++Plane)
            for (int Y = 0; Y < (Plane ? H / 2 : H); ++Y)
                std::fill_n(Planes[Plane] + Y * Strides[Plane], Plane ? W / 2 : W,
                            static_cast<uint8_t>(Plane ? 128 : 16));
        return;
    }
    std::vector<uint8_t> Column(W), Row(H);
    for (int X = 0; X < W; ++X)
        Column[X] = static_cast<uint8_t>(Triangle(X + 2 * N) / 2);
    for (int Y = 0; Y < H; ++Y)
        Row[Y] = static_cast<uint8_t>(48 + Triangle(2 * Y + N) / 2);
    for (int Y = 0; Y < H; ++Y) {
        uint8_t* Line = Planes[0] + Y * Strides[0];
        for (int X = 0; X < W; ++X)
            Line[X] = static_cast<uint8_t>(Row[Y] + Column[X]);
    }
    for (int Y = 0; Y < H / 2; ++Y) {
        uint8_t* U = Planes[1] + Y * Strides[1];
        uint8_t* V = Planes[2] + Y * Strides[2];
        const uint8_t VValue = static_cast<uint8_t>(128 + (Triangle(4 * Y + 2 * N) - 64) / 4);
        for (int X = 0; X < W / 2; ++X) {
            U[X] = static_cast<uint8_t>(128 + (Triangle(4 * X - 3 * N) - 64) / 4);
            V[X] = VValue;
        }
    }
    if (Spec.Noise > 0)
        AddNoise(Number, Spec, Planes, Strides);
    if (Look == TTestLook::Dark)
        for (int Plane = 0; Plane < 3; ++Plane)
            for (int Y = 0; Y < (Plane ? H / 2 : H); ++Y) {
                uint8_t* Line = Planes[Plane] + Y * Strides[Plane];
                const int Zero = Plane ? 128 : 16;
                for (int X = 0; X < (Plane ? W / 2 : W); ++X)
                    Line[X] = static_cast<uint8_t>(Zero + (Line[X] - Zero) / 8);
            }

    const TLayout Code = CodeLayout(Spec);
    for (int R = 0; R < CodeRows; ++R)
        for (int C = 0; C < CodeColumns; ++C) {
            const uint8_t Luma = BitOfCell(Number, C, R) ? LumaOne : LumaZero;
            for (int Y = 0; Y < Code.Cell; ++Y) {
                const int PY = Code.Top + R * Code.Cell + Y;
                if (PY >= H)
                    break;
                for (int X = 0; X < Code.Cell; ++X) {
                    const int PX = Code.Left + C * Code.Cell + X;
                    if (PX >= W)
                        break;
                    Planes[0][PY * Strides[0] + PX] = Luma;
                    Planes[1][PY / 2 * Strides[1] + PX / 2] = 128;
                    Planes[2][PY / 2 * Strides[2] + PX / 2] = 128;
                }
            }
        }

    // Bars last, so they are exactly their colour up to the picture area.
    if (Look == TTestLook::FullFrame)
        return;
    const TYuv Bar = RgbToYuv(Spec.BarColor);
    const TTestPictureArea Area = TestPictureArea(Spec);
    auto InBar = [&](int X, int Y) {
        return X < Area.Left || X >= Area.Left + Area.Width || Y < Area.Top ||
               Y >= Area.Top + Area.Height;
    };
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            if (InBar(X, Y)) {
                Planes[0][Y * Strides[0] + X] = Bar.Y;
                Planes[1][Y / 2 * Strides[1] + X / 2] = Bar.U;
                Planes[2][Y / 2 * Strides[2] + X / 2] = Bar.V;
            }
    if (Look == TTestLook::Subtitles)
        PaintSubtitle(Number, Spec, Planes, Strides);
}

int ReadFrameCode(const std::function<int(int X, int Y)>& LumaAt, const TTestVideoSpec& Spec) {
    const TLayout Code = CodeLayout(Spec);
    const int Inset = Code.Cell / 4;
    auto CellMean = [&](int C, int R) {
        long Sum = 0, Count = 0;
        for (int Y = Inset; Y < Code.Cell - Inset; ++Y)
            for (int X = Inset; X < Code.Cell - Inset; ++X) {
                const int PX = Code.Left + C * Code.Cell + X, PY = Code.Top + R * Code.Cell + Y;
                if (PX >= Spec.Width || PY >= TestShownHeight(Spec))
                    return -1;
                Sum += LumaAt(PX, PY);
                ++Count;
            }
        return Count ? static_cast<int>(Sum / Count) : -1;
    };
    int Number = 0;
    for (int Bit = 0; Bit < CodeBits; ++Bit) {
        const int C = Bit % CodeColumns, R = Bit / CodeColumns;
        const int Plain = CellMean(C, R), Inverted = CellMean(C, R + 2);
        if (Plain < 0 || Inverted < 0)
            return -1;
        // Black decodes near 0 and white near 255; demand a clear gap between the twins.
        if (Plain > 170 && Inverted < 85)
            Number |= 1 << Bit;
        else if (!(Plain < 85 && Inverted > 170))
            return -1;
    }
    return Number;
}

int ReadFrameNumber(const uint8_t* BgrBottomUp, int Width, int Height, const TTestVideoSpec& Spec) {
    if (!BgrBottomUp || Width != Spec.Width || Height != TestShownHeight(Spec))
        return -1;
    return ReadFrameCode(
        [&](int X, int Y) {
            const uint8_t* P = BgrBottomUp + (static_cast<size_t>(Height - 1 - Y) * Width + X) * 3;
            return (114 * P[0] + 587 * P[1] + 299 * P[2]) / 1000;
        },
        Spec);
}

int ReadFrameNumber(const QImage& Picture, const TTestVideoSpec& Spec) {
    if (Picture.width() != Spec.Width || Picture.height() != TestShownHeight(Spec))
        return -1;
    const QImage Rgb = Picture.convertToFormat(QImage::Format_RGB888);
    return ReadFrameCode(
        [&](int X, int Y) {
            const uchar* P = Rgb.constScanLine(Y) + X * 3;
            return (299 * P[0] + 587 * P[1] + 114 * P[2]) / 1000;
        },
        Spec);
}
