#include "crop/film_autocrop.h"

#include "core/errors.h"
#include "video/frame_image.h"
#include "video/mpeg2_decoder.h"
#include "video/video_duration.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A pixel keeps to its line's colour when none of its red, green and blue levels lies further
// than this from the line's median colour: grain, compression ringing and the chroma an
// encoder's blocks carry over from the picture's edge stay well inside it.
constexpr int Tolerance = 24;
// A line is flat, as a bar's lines are, when at most one pixel in this many strays further.
constexpr int StrayShare = 50;

// The lines of a picture in one direction, rows or columns, each judged once when first asked.
class Lines {
public:
    // Rows: line I is row I, read over columns From .. To - 1. Columns: line I is column I,
    // read over rows From .. To - 1.
    Lines(const QImage& Picture, bool Rows, int From, int To)
        : Picture(Picture), Rows(Rows), From(From), Length(To - From),
          Judged(Rows ? Picture.height() : Picture.width(), Unknown) {}

    bool Flat(int Line) {
        signed char& Known = Judged[Line];
        if (Known == Unknown)
            Known = Judge(Line);
        return Known;
    }

private:
    static constexpr signed char Unknown = -1;

    const uchar* Pixel(int Line, int At) const {
        return Rows ? Picture.constScanLine(Line) + 3 * (From + At)
                    : Picture.constScanLine(From + At) + 3 * Line;
    }

    // Flat: nearly every pixel within the tolerance of the median of each of its channels.
    bool Judge(int Line) const {
        if (Length <= 0)
            return true;
        std::array<std::array<int, 256>, 3> Counts{};
        for (int At = 0; At < Length; ++At) {
            const uchar* P = Pixel(Line, At);
            for (int C = 0; C < 3; ++C)
                ++Counts[C][P[C]];
        }
        std::array<int, 3> Median{};
        for (int C = 0; C < 3; ++C) {
            int Below = 0;
            while (Below + Counts[C][Median[C]] <= Length / 2)
                Below += Counts[C][Median[C]++];
        }
        int Strays = 0;
        for (int At = 0; At < Length; ++At) {
            const uchar* P = Pixel(Line, At);
            for (int C = 0; C < 3; ++C)
                if (std::abs(P[C] - Median[C]) > Tolerance) {
                    ++Strays;
                    break;
                }
        }
        return Strays * StrayShare <= Length;
    }

    const QImage& Picture;
    bool Rows;
    int From, Length;
    std::vector<signed char> Judged;
};

// Text burnt into a bar (subtitles, a channel's logo) is a short run of lines that are not
// flat with flat lines on both sides: the bar goes on past it. Across: the picture's size
// across the lines (its height for rows).
struct BarText {
    int MinGap;    // flat lines that must follow the text
    int MaxHeight; // longest run of text lines
    explicit BarText(int Across) : MinGap(std::max(2, Across / 72)), MaxHeight(Across / 8) {}
};

// The bar at one edge: how many of the Count lines from the edge inward (Flat(I) judges line
// I, 0 at the edge) belong to it. Passed tells whether it went past text.
template <class FlatLine>
int BarWidth(int Count, const BarText& Text, bool& Passed, FlatLine&& Flat) {
    int Bar = 0;
    while (Bar < Count && Flat(Bar))
        ++Bar;
    // Text needs a bar outside it too: two flat lines at least.
    while (Bar >= 2 && Bar < Count) {
        int Height = 0;
        while (Height <= Text.MaxHeight && Bar + Height < Count && !Flat(Bar + Height))
            ++Height;
        if (Height > Text.MaxHeight)
            break;
        int Gap = 0;
        while (Gap < Text.MinGap && Bar + Height + Gap < Count && Flat(Bar + Height + Gap))
            ++Gap;
        if (Gap < Text.MinGap)
            break;
        Bar += Height + Gap;
        Passed = true;
        while (Bar < Count && Flat(Bar))
            ++Bar;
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
    const QImage Rgb = Picture.format() == QImage::Format_RGB888
                           ? Picture
                           : Picture.convertToFormat(QImage::Format_RGB888);
    const int W = Rgb.width(), H = Rgb.height();
    if (W < 2 || H < 2)
        return std::nullopt;
    CropMargins Bars;
    bool Passed = false;
    Lines Rows(Rgb, true, 0, W);
    const BarText RowText(H);
    Bars.Y1 = BarWidth(H, RowText, Passed, [&](int I) { return Rows.Flat(I); });
    Bars.Y2 = BarWidth(H - Bars.Y1, RowText, Passed, [&](int I) { return Rows.Flat(H - 1 - I); });
    if (Bars.Y1 + Bars.Y2 >= H)
        return std::nullopt;
    // Columns between the top and bottom bars: what a bar holds does not count.
    Lines Columns(Rgb, false, Bars.Y1, H - Bars.Y2);
    const BarText ColumnText(W);
    Bars.X1 = BarWidth(W, ColumnText, Passed, [&](int I) { return Columns.Flat(I); });
    Bars.X2 =
        BarWidth(W - Bars.X1, ColumnText, Passed, [&](int I) { return Columns.Flat(W - 1 - I); });
    if (Bars.X1 + Bars.X2 >= W)
        return std::nullopt;
    if (TextInBar)
        *TextInBar = Passed;
    return Bars;
}

std::optional<FilmCrop> FilmAutoCrop(int64_t FrameCount, const FilmFrameReader& Read,
                                     const FilmCropOptions& Options, const ProgressHook& Progress) {
    const std::vector<int64_t> Numbers = FilmSampleFrames(FrameCount, Options);
    const int Total = int(Numbers.size());
    if (Progress && !Progress(0, Total))
        return std::nullopt;
    FilmCrop Crop;
    std::optional<CropMargins> Narrowest;
    for (int I = 0; I < Total; ++I) {
        FilmCropFrame Frame;
        Frame.Number = Numbers[I];
        const QImage Picture = Read(Frame.Number);
        const std::optional<CropMargins> Bars =
            Picture.isNull() ? std::nullopt : FrameBars(Picture, &Frame.TextInBar);
        if (Bars) {
            Frame.Use = FilmFrameUse::Used;
            Frame.Bars = *Bars;
            if (!Narrowest)
                Narrowest = *Bars;
            Narrowest->X1 = std::min(Narrowest->X1, Bars->X1);
            Narrowest->X2 = std::min(Narrowest->X2, Bars->X2);
            Narrowest->Y1 = std::min(Narrowest->Y1, Bars->Y1);
            Narrowest->Y2 = std::min(Narrowest->Y2, Bars->Y2);
        } else {
            Frame.Use = Picture.isNull() ? FilmFrameUse::Missing : FilmFrameUse::Uniform;
        }
        Crop.Frames.push_back(Frame);
        if (Progress && !Progress(I + 1, Total))
            return std::nullopt;
    }
    if (!Narrowest)
        throw KadrelError(
            QStringLiteral("None of the %1 frames looked at shows a picture: no margins proposed.")
                .arg(Total));
    Crop.Margins = {RoundDownToEven(Narrowest->X1), RoundDownToEven(Narrowest->X2),
                    RoundDownToEven(Narrowest->Y1), RoundDownToEven(Narrowest->Y2)};
    return Crop;
}

QString FilmCropReport(const FilmCrop& Crop) {
    QString Text = QStringLiteral("Margins %1: the narrowest bar on each side among the %2 of %3 "
                                  "frames looked at that show a picture, rounded down to even.\n")
                       .arg(MarginsText(Crop.Margins))
                       .arg(Crop.UsedFrames())
                       .arg(Crop.Frames.size());
    for (const FilmCropFrame& Frame : Crop.Frames) {
        Text += QStringLiteral("\nFrame %1: ").arg(Frame.Number);
        switch (Frame.Use) {
        case FilmFrameUse::Used:
            Text += MarginsText(Frame.Bars);
            if (Frame.TextInBar)
                Text += QStringLiteral(" (text in a bar passed over)");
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
        const uint8_t* Frame = Decoder.GetFrame();
        return Frame ? DecodedFrameImage(Frame, Decoder.FrameInfo.Width, Decoder.FrameInfo.Height)
                     : QImage();
    };
}
