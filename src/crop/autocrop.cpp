#include "crop/autocrop.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Counts the distinct colours of a row and says whether they stay below the
// limit, in O(width). The colours seen sit in an open-addressing set eight
// times the limit's size, so nearly every lookup is one probe that the
// processor predicts well. Each entry carries the number of the row that put
// it there: a new row starts with an empty set without clearing the table.
// A row stops being read once the limit is reached: the rest of it cannot
// bring the count back below.
class RowColours {
public:
    explicit RowColours(int Limit) : Limit(Limit) {
        std::size_t Size = 64;
        while (Size < 8 * static_cast<std::size_t>(Limit))
            Size *= 2;
        Table.assign(Size, 0);
        Mask = Size - 1;
    }

    // Pixels: one row of Width >= 2 pixels of 3 bytes.
    bool IsBorderRow(const uchar* Pixels, int Width) {
        const std::size_t Last = 3 * std::size_t(Width - 1); // the last pixel's offset
        // Bars are mostly rows of a single colour: every pixel equals the one
        // before it, which one block comparison tells.
        if (std::memcmp(Pixels, Pixels + 3, Last) == 0)
            return 1 < Limit;
        // Locals, so that the stores into the table cannot make the compiler
        // read the members again for every pixel.
        quint64* const Entries = Table.data();
        const std::size_t SlotMask = Mask;
        const quint64 Stamp = quint64(++Row) << 32;
        int Count = 0;
        // Whether Colour is new to the row and completes the limit.
        const auto AddReachesLimit = [&](quint32 Colour) {
            // Fibonacci hashing: the top bits of the product mix every bit
            // of the colour; a fixed shift is cheaper than one by a variable.
            std::size_t Slot = (Colour * 0x9E3779B97F4A7C15ull) >> 40 & SlotMask;
            for (;; Slot = (Slot + 1) & SlotMask) {
                const quint64 Entry = Entries[Slot];
                if (Entry == (Stamp | Colour))
                    return false;
                if ((Entry & ~quint64(0xFFFFFFFFu)) != Stamp) { // free in this row
                    Entries[Slot] = Stamp | Colour;
                    return ++Count >= Limit;
                }
            }
        };
        quint32 Previous = 0xFFFFFFFFu; // no 24-bit colour
        for (std::size_t At = 0; At < Last; At += 3) {
            // 4 bytes read at once: the row goes on past this pixel.
            quint32 Four;
            std::memcpy(&Four, Pixels + At, 4);
            const quint32 Colour = qFromLittleEndian(Four) & 0xFFFFFFu;
            if (Colour == Previous) // runs cost a comparison each
                continue;
            Previous = Colour;
            if (AddReachesLimit(Colour))
                return false;
        }
        const uchar* P = Pixels + Last;
        return !AddReachesLimit(quint32(P[0]) | quint32(P[1]) << 8 | quint32(P[2]) << 16);
    }

private:
    int Limit;
    quint32 Row = 0;
    std::size_t Mask;
    std::vector<quint64> Table;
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
