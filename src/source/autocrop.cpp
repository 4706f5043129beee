#include "source/autocrop.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Counts the distinct colours of a row and says whether they stay below the
// limit. The colours seen sit in a small open-addressing set at least twice
// the limit's size, so a lookup costs a probe or two and a row costs O(width).
// A row stops being read once the limit is reached: the rest of it cannot
// bring the count back below.
class RowColours {
public:
    explicit RowColours(int Limit) : Limit(Limit) {
        std::size_t Size = 8;
        Shift = 29;
        while (Size < 2 * static_cast<std::size_t>(Limit)) {
            Size *= 2;
            --Shift;
        }
        Table.resize(Size);
        Mask = Size - 1;
    }

    // Pixels: one row of Width pixels of 3 bytes, red first.
    bool IsBorderRow(const uchar* Pixels, int Width) {
        std::fill(Table.begin(), Table.end(), Empty);
        int Count = 0;
        quint32 Previous = Empty;
        for (const uchar* P = Pixels; P != Pixels + 3 * std::size_t(Width); P += 3) {
            const quint32 Colour = quint32(P[0]) << 16 | quint32(P[1]) << 8 | P[2];
            if (Colour == Previous) // runs of one colour are the common case in bars
                continue;
            Previous = Colour;
            std::size_t Slot = (Colour * 0x9E3779B1u) >> Shift;
            while (Table[Slot] != Empty && Table[Slot] != Colour)
                Slot = (Slot + 1) & Mask;
            if (Table[Slot] == Empty) {
                Table[Slot] = Colour;
                if (++Count >= Limit)
                    return false;
            }
        }
        return true;
    }

private:
    // No 24-bit colour has bits above the 24th set.
    static constexpr quint32 Empty = 0xFFFFFFFFu;
    int Limit;
    int Shift;
    std::size_t Mask;
    std::vector<quint32> Table;
};

int ColourLimit(const QImage& Picture) {
    return Picture.width() / 10;
}

QImage AsRgb888(const QImage& Picture) {
    return Picture.format() == QImage::Format_RGB888
               ? Picture
               : Picture.convertToFormat(QImage::Format_RGB888);
}

// DetectBorder on a picture already in 24-bit RGB with a limit of at least 1.
int WalkBorder(const QImage& Picture, int FromRow, int ToRow) {
    RowColours Colours(ColourLimit(Picture));
    const int Step = FromRow < ToRow ? 1 : -1;
    int Row = FromRow;
    while (Row != ToRow && Row >= 0 && Row < Picture.height() &&
           Colours.IsBorderRow(Picture.constScanLine(Row), Picture.width()))
        Row += Step;
    const int Result = std::abs(Row - FromRow);
    // A single uniform row is no bar: a frame's edge line is often one.
    return Result == 1 ? 0 : Result;
}

} // namespace

int DetectBorder(const QImage& Picture, int FromRow, int ToRow) {
    // Below 10 pixels the limit is 0 and no row can be a border row; a null
    // picture has width 0.
    if (ColourLimit(Picture) < 1)
        return 0;
    return WalkBorder(AsRgb888(Picture), FromRow, ToRow);
}

AutoCropMargins AutoCrop(const QImage& Picture) {
    if (ColourLimit(Picture) < 1)
        return {0, 0};
    const QImage Rgb = AsRgb888(Picture);
    const int Height = Rgb.height();
    return {WalkBorder(Rgb, 0, Height / 3), WalkBorder(Rgb, Height - 1, (2 * Height) / 3)};
}
