#include "crop/film_autocrop.h"

#include "core/errors.h"
#include "video/mpeg2_decoder.h"
#include "video/video_duration.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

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
        : Luma(Luma), Rows(Rows), From(From), Length(To - From),
          Measured(Rows ? Luma.height() : Luma.width()) {}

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
        return Rows ? Luma.constScanLine(Line)[From + At] : Luma.constScanLine(From + At)[Line];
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

    const QImage& Luma;
    bool Rows;
    int From, Length;
    std::vector<std::optional<LineStats>> Measured;
};

// One side of a picture: Count lines from its edge inward, I = 0 at the edge.
struct Side {
    Lines& Of;
    int First, Step; // the line at the edge, and the way inward (+1 or -1)
    int Count;

    int Line(int I) const { return First + Step * I; }
    const LineStats& Stats(int I) const { return Of.Stats(Line(I)); }
    bool AtLevel(int I, int Level, int Tolerance) const {
        return std::abs(Stats(I).Median - Level) <= Tolerance;
    }
    bool Flat(int I, int Level) const { return Stats(I).Even && AtLevel(I, Level, LevelTolerance); }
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
        if (!S.AtLevel(I, Level, LevelTolerance) || Difference > RingLevel ||
            RingShare * Difference > Brightest)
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

// One frame's reading of one side: its bar, the bar's level, and the median of each line from the
// edge over the first half of the picture, to tell whether the frame shows picture inside a bar
// the other frames propose.
struct SideReading {
    int Bar = 0;
    int Level = 0;
    std::vector<uchar> Medians;
};

struct FrameReading {
    std::array<SideReading, 4> Sides; // left, right, top, bottom, as Margins names them
    bool TextInBar = false;
};

// The sides of margins in the order of FrameReading::Sides.
constexpr int CropMargins::*Margins[] = {&CropMargins::X1, &CropMargins::X2, &CropMargins::Y1,
                                         &CropMargins::Y2};

CropMargins BarsOf(const FrameReading& Reading) {
    CropMargins Bars;
    for (int I = 0; I < 4; ++I)
        Bars.*Margins[I] = Reading.Sides[I].Bar;
    return Bars;
}

SideReading ReadSide(const Side& S, int Half, const BarText& Text, bool& Passed) {
    SideReading Reading;
    Reading.Bar = BarWidth(S, Text, Passed, Reading.Level);
    for (int I = 0; I < std::min(Half, S.Count); ++I)
        Reading.Medians.push_back(uchar(S.Stats(I).Median));
    return Reading;
}

std::optional<FrameReading> ReadFrame(const QImage& Picture) {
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

// The bar on one side: the width most readings agree on (the narrower of a tie), narrowed to
// any reading's own where that one shows picture inside it.
int AgreedBar(const std::vector<FrameReading>& Readings, int Side) {
    std::map<int, int> Votes;
    for (const FrameReading& Reading : Readings)
        ++Votes[Reading.Sides[Side].Bar];
    int Bar = 0, Most = 0;
    for (const auto& [Width, Count] : Votes)
        if (Count > Most) {
            Bar = Width;
            Most = Count;
        }
    // The bar's level as the frames that agree on it read it.
    int Level = 0;
    for (const FrameReading& Reading : Readings)
        if (Reading.Sides[Side].Bar == Bar) {
            Level = Reading.Sides[Side].Level;
            break;
        }
    // Each narrowing can only bring more picture inside the bar to light: go on until none.
    for (bool Narrowed = true; Narrowed;) {
        Narrowed = false;
        for (const FrameReading& Reading : Readings)
            if (Reading.Sides[Side].Bar < Bar && PictureInside(Reading.Sides[Side], Bar, Level)) {
                Bar = Reading.Sides[Side].Bar;
                Narrowed = true;
            }
    }
    return Bar;
}

int RoundDownToEven(int Value) {
    return Value / 2 * 2;
}

QString MarginsText(const CropMargins& M) {
    return QStringLiteral("left %1, right %2, top %3, bottom %4")
        .arg(M.X1)
        .arg(M.X2)
        .arg(M.Y1)
        .arg(M.Y2);
}

} // namespace

int FilmCrop::UsedFrames() const {
    return int(std::count_if(Frames.begin(), Frames.end(),
                             [](const FilmCropFrame& F) { return F.Use == FilmFrameUse::Used; }));
}

std::vector<int64_t> FilmCrop::DisagreeingFrames() const {
    std::vector<int64_t> Numbers;
    for (const FilmCropFrame& Frame : Frames)
        if (Frame.Disagrees)
            Numbers.push_back(Frame.Number);
    return Numbers;
}

std::vector<int64_t> FilmSampleFrames(int64_t FrameCount, const FilmCropOptions& Options) {
    if (Options.Frames < 1)
        throw KadrelError(QStringLiteral("The number of frames to look at must be at least 1."));
    if (!(Options.SkipEnds >= 0 && Options.SkipEnds <= 0.45))
        throw KadrelError(
            QStringLiteral("The share of the film left out at each end must lie between 0 and "
                           "0.45."));
    if (FrameCount < 1)
        throw KadrelError(QStringLiteral("The video holds no frames to look at."));
    // The middle of each of Frames equal stretches of the part looked at.
    const double Start = double(FrameCount) * Options.SkipEnds;
    const double Stretch = double(FrameCount) * (1 - 2 * Options.SkipEnds) / Options.Frames;
    std::vector<int64_t> Numbers;
    for (int I = 0; I < Options.Frames; ++I) {
        const int64_t Number = std::clamp<int64_t>(
            1 + int64_t(std::floor(Start + (I + 0.5) * Stretch)), 1, FrameCount);
        if (Numbers.empty() || Numbers.back() != Number)
            Numbers.push_back(Number);
    }
    return Numbers;
}

std::optional<CropMargins> FrameBars(const QImage& Picture, bool* TextInBar) {
    const std::optional<FrameReading> Reading = ReadFrame(Picture);
    if (!Reading)
        return std::nullopt;
    if (TextInBar)
        *TextInBar = Reading->TextInBar;
    return BarsOf(*Reading);
}

std::optional<FilmCrop> FilmAutoCrop(int64_t FrameCount, const FilmFrameReader& Read,
                                     const FilmCropOptions& Options, const ProgressHook& Progress) {
    const std::vector<int64_t> Numbers = FilmSampleFrames(FrameCount, Options);
    const int Total = int(Numbers.size());
    if (Progress && !Progress(0, Total))
        return std::nullopt;
    FilmCrop Crop;
    std::vector<FrameReading> Readings;
    for (int I = 0; I < Total; ++I) {
        FilmCropFrame Frame;
        Frame.Number = Numbers[I];
        const QImage Picture = Read(Frame.Number);
        const std::optional<FrameReading> Reading =
            Picture.isNull() ? std::nullopt : ReadFrame(Picture);
        if (Reading) {
            Frame.Use = FilmFrameUse::Used;
            Frame.Bars = BarsOf(*Reading);
            Frame.TextInBar = Reading->TextInBar;
            Readings.push_back(*Reading);
        } else {
            Frame.Use = Picture.isNull() ? FilmFrameUse::Missing : FilmFrameUse::Uniform;
        }
        Crop.Frames.push_back(Frame);
        if (Progress && !Progress(I + 1, Total))
            return std::nullopt;
    }
    if (Readings.empty())
        throw KadrelError(
            QStringLiteral("None of the %1 frames looked at shows a picture: no margins proposed.")
                .arg(Total));
    CropMargins Agreed;
    for (int Side = 0; Side < 4; ++Side) {
        Agreed.*Margins[Side] = AgreedBar(Readings, Side);
        Crop.Margins.*Margins[Side] = RoundDownToEven(Agreed.*Margins[Side]);
    }
    for (FilmCropFrame& Frame : Crop.Frames)
        Frame.Disagrees = Frame.Use == FilmFrameUse::Used && Frame.Bars != Agreed;
    return Crop;
}

QString FilmCropReport(const FilmCrop& Crop) {
    QString Text = QStringLiteral("Margins %1: on each side the bar most of the %2 of %3 frames "
                                  "looked at that show a picture agree on, narrowed where one "
                                  "shows picture inside it, rounded down to even.\n")
                       .arg(MarginsText(Crop.Margins))
                       .arg(Crop.UsedFrames())
                       .arg(Crop.Frames.size());
    const std::vector<int64_t> Disagreeing = Crop.DisagreeingFrames();
    if (!Disagreeing.empty()) {
        QStringList Numbers;
        for (const int64_t Number : Disagreeing)
            Numbers << QString::number(Number);
        Text +=
            QStringLiteral("Frames that disagree: %1.\n").arg(Numbers.join(QStringLiteral(", ")));
    }
    for (const FilmCropFrame& Frame : Crop.Frames) {
        Text += QStringLiteral("\nFrame %1: ").arg(Frame.Number);
        switch (Frame.Use) {
        case FilmFrameUse::Used:
            Text += MarginsText(Frame.Bars);
            if (Frame.TextInBar)
                Text += QStringLiteral(" (text in a bar passed over)");
            if (Frame.Disagrees)
                Text += QStringLiteral(", disagrees");
            break;
        case FilmFrameUse::Uniform:
            Text += QStringLiteral("no picture, left out");
            break;
        case FilmFrameUse::Missing:
            Text += QStringLiteral("not decoded, left out");
            break;
        }
    }
    return Text;
}

int64_t DecoderFrameCount(TMPEG2Decoder& Decoder) {
    Decoder.Seek(0);
    const DurationScan Scan = ScanVideoDuration(Decoder);
    if (Scan.CorruptTimeStamps)
        throw KadrelError(
            QStringLiteral("The video's time stamps are corrupt: its length, over which the "
                           "frames to look at are spread, is unknown."));
    // The scan ends at the frame it found last, counted from frame 1.
    return 1 + std::llround(Scan.Seconds * Decoder.FrameInfo.FrameRate);
}

FilmFrameReader DecoderFrameReader(TMPEG2Decoder& Decoder) {
    return [&Decoder](int64_t Number) {
        Decoder.Seek(0);
        Decoder.Skip(int(std::clamp<int64_t>(Number - 1, 0, INT_MAX)));
        const LumaPlane Luma = Decoder.GetFrame() ? Decoder.FrameLuma() : LumaPlane{};
        if (!Luma.Data)
            return QImage();
        QImage Picture(Luma.Width, Luma.Height, QImage::Format_Grayscale8);
        for (int Row = 0; Row < Luma.Height; ++Row)
            std::memcpy(Picture.scanLine(Row), Luma.Data + Row * Luma.Stride, size_t(Luma.Width));
        return Picture;
    };
}
