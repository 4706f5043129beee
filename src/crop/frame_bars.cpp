#include "crop/frame_bars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// Levels are the luma's as MPEG-2 codes it (black 16, white 235). A bar's line is flat: its
// levels keep to their median within FlatDeviation on average (grain, a dark bar's noise), at
// most one pixel in StrayShare lies further than StrayLevel from it (a bright speck does not end
// a bar, a line of text does), and its median keeps within LevelTolerance of the bar's level,
// the median of the line at the edge: a flat stretch of picture at another level (a sky, a
// wall) is no bar, while bars of any level are.
constexpr int FlatDeviation = 5;
constexpr int StrayLevel = 40;
constexpr int StrayShare = 32;
constexpr int LevelTolerance = 12;
// An encoder codes the picture in blocks of 8 x 8 samples, of an interlaced picture's fields
// too, where a block spans 16 rows: the bar lines that share a block with the picture's edge
// carry its ringing, and lie fewer than RingReach lines before it. They keep the bar's level on
// the whole and stay far dimmer than the picture past them: their mean difference from the bar's
// level is at most RingLevel, and 1 / RingShare of the brightest line within reach. The last
// bar line may be brighter still, up to half the picture's difference: motion compensation at
// half a sample mixes the first picture line into it. Where the bar is as thin as the ringing,
// none of its lines is flat.
constexpr int RingReach = 16;
constexpr int RingShare = 4;
constexpr int RingLevel = 24;
// A line whose median lies PictureLevel from the bar's level is picture without doubt: neither
// ringing, nor the picture mixed into the last bar line, nor text in the bar moves a line's
// median. Within reach of a bar, picture differs from the bar's level by that much on average.
constexpr int PictureLevel = 3 * LevelTolerance;
// A frame shows picture content where a line between its bars varies by PictureDeviation on
// average; a black frame, a fade or a night scene's dark frame shows none that can be trusted.
constexpr int PictureDeviation = 10;

struct LineStats {
    int Median = 0;
    bool Even = false;   // flat around its median
    bool Varied = false; // varies by PictureDeviation or more
};

// The lines of a luma picture in one direction, rows or columns, each measured once when first
// asked.
class Lines {
public:
    // Rows: line I is row I, read over columns From .. To - 1. Columns: line I is column I,
    // read over rows From .. To - 1.
    Lines(const QImage& Luma, bool Rows, int From, int To)
        : Bits(Luma.constBits()), Rows(Rows), From(From), Length(To - From),
          Stride(Luma.bytesPerLine()), Measured(Rows ? Luma.height() : Luma.width()) {}

    const LineStats& Stats(int Line) {
        std::optional<LineStats>& Known = Measured[Line];
        if (!Known)
            Known = Measure(Line);
        return *Known;
    }

    // The mean difference of the line's levels from Level.
    double Difference(int Line, int Level) const {
        if (Length <= 0)
            return 0;
        int64_t Sum = 0;
        for (int At = 0; At < Length; ++At)
            Sum += std::abs(LevelAt(Line, At) - Level);
        return double(Sum) / Length;
    }

private:
    int LevelAt(int Line, int At) const {
        return Rows ? Bits[Line * Stride + From + At] : Bits[(From + At) * Stride + Line];
    }

    LineStats Measure(int Line) const {
        if (Length <= 0)
            return {0, true, false};
        std::array<int, 256> Counts{};
        for (int At = 0; At < Length; ++At)
            ++Counts[LevelAt(Line, At)];
        LineStats Stats;
        for (int Below = 0; Below + Counts[Stats.Median] <= Length / 2;)
            Below += Counts[Stats.Median++];
        int64_t Deviation = 0;
        int Strays = 0;
        for (int Value = 0; Value < 256; ++Value) {
            const int Off = std::abs(Value - Stats.Median);
            Deviation += int64_t(Off) * Counts[Value];
            if (Off > StrayLevel)
                Strays += Counts[Value];
        }
        Stats.Even = Deviation <= int64_t(FlatDeviation) * Length && Strays * StrayShare <= Length;
        Stats.Varied = Deviation >= int64_t(PictureDeviation) * Length;
        return Stats;
    }

    const uchar* Bits; // of a picture that outlives the lines
    bool Rows;
    int From, Length;
    qsizetype Stride;
    std::vector<std::optional<LineStats>> Measured;
};

// One side of a picture: Count lines from its edge inward, I = 0 at the edge.
struct Side {
    Lines& Of;
    int First, Step; // the line at the edge, and the way inward (+1 or -1)
    int Count;

    int Line(int I) const { return First + Step * I; }
    const LineStats& Stats(int I) const { return Of.Stats(Line(I)); }
    bool AtLevel(int I, int Level) const {
        return std::abs(Stats(I).Median - Level) <= LevelTolerance;
    }
    bool Flat(int I, int Level) const { return Stats(I).Even && AtLevel(I, Level); }
};

// Text burnt into a bar (subtitles, a channel's logo) is a short run of lines that are not
// flat with flat lines on both sides: the bar goes on past it. Across: the picture's size
// across the lines (its height for rows).
struct BarText {
    int MinGap;    // flat lines that must follow the text
    int MaxHeight; // longest run of text lines
    explicit BarText(int Across) : MinGap(std::max(2, Across / 72)), MaxHeight(Across / 8) {}
};

// Where the picture begins past a bar's last flat line Bar: there, or past the lines of ringing
// before it, where the first line within reach that differs from the bar's level by half as much
// as the brightest does stands out from them as picture does.
int PastRinging(const Side& S, int Bar, int Level) {
    const int End = std::min(S.Count, Bar + RingReach);
    std::array<double, RingReach> Differences{};
    double Brightest = 0;
    for (int I = Bar; I < End; ++I) {
        Differences[I - Bar] = S.Of.Difference(S.Line(I), Level);
        Brightest = std::max(Brightest, Differences[I - Bar]);
    }
    if (Brightest < PictureLevel)
        return Bar; // no picture within reach to tell ringing from
    int Edge = Bar;
    while (Edge < End && 2 * Differences[Edge - Bar] < Brightest)
        ++Edge;
    for (int I = Bar; I + 1 < Edge; ++I) {
        const double Difference = Differences[I - Bar];
        if (!S.AtLevel(I, Level) || Difference > RingLevel || RingShare * Difference > Brightest)
            return Bar;
    }
    return Edge;
}

// The bar at one edge: how many lines from the edge inward belong to it, at the level of the
// line at the edge. Passed tells whether it went past text.
int BarWidth(const Side& S, const BarText& Text, bool& Passed, int& Level) {
    if (S.Count <= 0)
        return 0;
    Level = S.Stats(0).Median;
    const auto Flat = [&](int I) { return S.Flat(I, Level); };
    int Bar = 0;
    while (Bar < S.Count && Flat(Bar))
        ++Bar;
    // Text needs a bar outside it too: two flat lines at least.
    while (Bar >= 2 && Bar < S.Count) {
        int Height = 0;
        while (Height <= Text.MaxHeight && Bar + Height < S.Count && !Flat(Bar + Height))
            ++Height;
        if (Height > Text.MaxHeight)
            break;
        int Gap = 0;
        while (Gap < Text.MinGap && Bar + Height + Gap < S.Count && Flat(Bar + Height + Gap))
            ++Gap;
        if (Gap < Text.MinGap)
            break;
        Bar += Height + Gap;
        Passed = true;
        while (Bar < S.Count && Flat(Bar))
            ++Bar;
    }
    return Bar < S.Count ? PastRinging(S, Bar, Level) : Bar;
}

SideReading ReadSide(const Side& S, int Half, const BarText& Text, bool& Passed) {
    SideReading Reading;
    Reading.Bar = BarWidth(S, Text, Passed, Reading.Level);
    for (int I = 0; I < std::min(Half, S.Count); ++I)
        Reading.Medians.push_back(uchar(S.Stats(I).Median));
    return Reading;
}

} // namespace

CropMargins BarsOf(const FrameReading& Reading) {
    CropMargins Bars;
    for (int I = 0; I < 4; ++I)
        Bars.*Margins[I] = Reading.Sides[I].Bar;
    return Bars;
}

std::optional<FrameReading> ReadFrameBars(const QImage& Picture) {
    const QImage Luma = Picture.format() == QImage::Format_Grayscale8
                            ? Picture
                            : Picture.convertToFormat(QImage::Format_Grayscale8);
    const int W = Luma.width(), H = Luma.height();
    if (W < 2 || H < 2)
        return std::nullopt;
    FrameReading Reading;
    auto& [Left, Right, Top, Bottom] = Reading.Sides;
    Lines Rows(Luma, true, 0, W);
    const BarText RowText(H);
    Top = ReadSide({Rows, 0, 1, H}, H / 2, RowText, Reading.TextInBar);
    Bottom = ReadSide({Rows, H - 1, -1, H - Top.Bar}, H / 2, RowText, Reading.TextInBar);
    if (Top.Bar + Bottom.Bar >= H)
        return std::nullopt;
    // A frame without a varied line between its bars is dark or fading: its bars tell nothing.
    bool Varied = false;
    for (int Row = Top.Bar; Row < H - Bottom.Bar && !Varied; ++Row)
        Varied = Rows.Stats(Row).Varied;
    if (!Varied)
        return std::nullopt;
    // Columns between the top and bottom bars: what a bar holds does not count.
    Lines Columns(Luma, false, Top.Bar, H - Bottom.Bar);
    const BarText ColumnText(W);
    Left = ReadSide({Columns, 0, 1, W}, W / 2, ColumnText, Reading.TextInBar);
    Right = ReadSide({Columns, W - 1, -1, W - Left.Bar}, W / 2, ColumnText, Reading.TextInBar);
    if (Left.Bar + Right.Bar >= W)
        return std::nullopt;
    return Reading;
}

// Whether a frame shows picture inside a bar of Bar lines at Level: a line between its own bar
// and that one whose median lies far from the level.
bool PictureInside(const SideReading& Reading, int Bar, int Level) {
    for (int I = Reading.Bar; I < std::min<int>(Bar, int(Reading.Medians.size())); ++I)
        if (std::abs(Reading.Medians[I] - Level) >= PictureLevel)
            return true;
    return false;
}
