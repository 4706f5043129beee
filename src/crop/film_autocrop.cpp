/*
 * Proposes crop margins for a whole film. FilmSampleFrames picks evenly spread frame numbers.
 * FilmAutoCrop reads each one through a FilmFrameReader, measures its four bars with
 * ReadFrameBars, and keeps every frame in the result, including those it leaves out. AgreedBar
 * then settles each side, and the result is rounded down to even. FilmCropReport turns the result
 * into text. DecoderFrameCount and DecoderFrameReader adapt a TMPEG2Decoder; both seek it and
 * leave it moved, so a caller that needs its position must restore it.
 */
#include "crop/film_autocrop.h"

#include "core/errors.h"
#include "crop/frame_bars.h"
#include "video/mpeg2_decoder.h"
#include "video/video_duration.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace {

// The bar on one side: the width most readings agree on (the narrower of a tie), narrowed to
// any reading's own where that one shows picture inside it.
int AgreedBar(const std::vector<FrameReading>& Readings, int Side) {
    // The map is ordered by width, ascending, and the strict comparison below keeps the first
    // width to reach the highest count. So a tie goes to the narrower bar: readings of 10, 10, 12,
    // 12 give 10.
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

// Integer division truncates, so a non-negative width rounds down: 37 becomes 36.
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
    // The check is written as a negation so that a NaN share fails it too.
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
        // The formula never decreases, so dropping repeats of the previous number removes every
        // duplicate. A 5-frame film asked for 20 frames yields at most 5 numbers.
        if (Numbers.empty() || Numbers.back() != Number)
            Numbers.push_back(Number);
    }
    return Numbers;
}

std::optional<CropMargins> FrameBars(const QImage& Picture, bool* TextInBar) {
    const std::optional<FrameReading> Reading = ReadFrameBars(Picture);
    if (!Reading)
        return std::nullopt;
    // TextInBar is written only when a reading exists; otherwise it is left as the caller set it.
    if (TextInBar)
        *TextInBar = Reading->TextInBar;
    return BarsOf(*Reading);
}

std::optional<FilmCrop> FilmAutoCrop(int64_t FrameCount, const FilmFrameReader& Read,
                                     const FilmCropOptions& Options, const ProgressHook& Progress) {
    const std::vector<int64_t> Numbers = FilmSampleFrames(FrameCount, Options);
    const int Total = int(Numbers.size());
    // Progress is called with 0 before any frame is read, so a cancel here costs no decoding.
    if (Progress && !Progress(0, Total))
        return std::nullopt;
    FilmCrop Crop;
    std::vector<FrameReading> Readings;
    for (int I = 0; I < Total; ++I) {
        FilmCropFrame Frame;
        Frame.Number = Numbers[I];
        const QImage Picture = Read(Frame.Number);
        // A null picture becomes Missing. A picture without a reading becomes Uniform.
        const std::optional<FrameReading> Reading =
            Picture.isNull() ? std::nullopt : ReadFrameBars(Picture);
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
    // AgreedBar needs at least one reading, so a film with nothing usable is refused here instead.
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
    // Frames are listed in sampling order, which is the film's order.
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
    // The duration scan must start from the first frame. Example: 10 seconds at 25 fps gives 251
    // frames.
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
    // The reader holds the decoder by reference, so it must not outlive it. Every read seeks to
    // the start and skips Number - 1 frames, so its cost grows with the frame's number. The clamp
    // keeps the count within the int that Skip takes.
    return [&Decoder](int64_t Number) {
        Decoder.Seek(0);
        Decoder.Skip(int(std::clamp<int64_t>(Number - 1, 0, INT_MAX)));
        // A failed GetFrame, or a plane without data, returns a null picture, which FilmAutoCrop
        // records as Missing.
        const LumaPlane Luma = Decoder.GetFrame() ? Decoder.FrameLuma() : LumaPlane{};
        if (!Luma.Data)
            return QImage();
        QImage Picture(Luma.Width, Luma.Height, QImage::Format_Grayscale8);
        // Rows are copied one at a time because the plane's Stride and the QImage's aligned
        // scanlines may both be wider than Width.
        for (int Row = 0; Row < Luma.Height; ++Row)
            std::memcpy(Picture.scanLine(Row), Luma.Data + Row * Luma.Stride, size_t(Luma.Width));
        return Picture;
    };
}
