/*
 * Opens the source named on the command line and prints what was read from it, either as aligned
 * text facts or as one JSON object. InfoText and InfoJson work from the same SourceInfo. Text
 * spells the kind out, rounds the frame rate and prefixes estimated counts with "about". JSON
 * keeps machine names, writes null for unknown fractions and sets a duration_estimated flag.
 * Tracks and chapters go through TrackFacts or AddTracksJson, and titles, when the source has any,
 * through TitlesText or a titles array.
 */
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/source_argument.h"
#include "core/std_func.h"
#include "source/input_kind.h"

#include <QJsonArray>

#include <cmath>

// kadrel info: what Kadrel reads from a source, the facts the crop window
// hands the main window and the outputs.

namespace {

// Names for the text form only; the JSON uses SourceKindName. None, and any value the switch does
// not name, give "none".
QString KindText(SourceKind Kind) {
    switch (Kind) {
    case SourceKind::Project:
        return QStringLiteral("DGIndex project");
    case SourceKind::ProgramStream:
        return QStringLiteral("MPEG program stream");
    case SourceKind::ElementaryStream:
        return QStringLiteral("MPEG-2 elementary stream");
    case SourceKind::TransportStream:
        return QStringLiteral("MPEG transport stream");
    case SourceKind::DvdTitle:
        return QStringLiteral("DVD");
    case SourceKind::Picture:
        return QStringLiteral("picture");
    case SourceKind::None:
        break;
    }
    return QStringLiteral("none");
}

// "1:52:10", the hours unlimited.
QString ClockText(double Seconds) {
    // Floored, so a fraction is never rounded up: 6730.9 s gives 6730, which is 1:52:10. Hours do
    // not wrap, so 90000 s gives 25:00:00.
    const auto Whole = std::int64_t(std::floor(Seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(Whole / 3600)
        .arg(Whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(Whole % 60, 2, 10, QLatin1Char('0'));
}

// A fraction for programs; null where it is not known (a picture's rate).
QJsonValue FractionValue(const Fraction& Value, bool Rate) {
    // An invalid fraction becomes JSON null, not text. Rate chooses rateText for a frame rate and
    // aspectText for an aspect.
    if (!Value.isValid())
        return QJsonValue::Null;
    return Rate ? Value.rateText() : Value.aspectText();
}

// A project's running time is the sum of its files' whole seconds, its frames counted from
// that; every other video's are counted picture by picture.
bool Estimated(const SourceInfo& Source) {
    // Both outputs use this: "about " in the text and duration_estimated in the JSON.
    return Source.Kind == SourceKind::Project;
}

// The audio and subtitle tracks and the chapter starts, for programs.
void AddTracksJson(const SourceInfo& Source, QJsonObject& Object) {
    QJsonArray Tracks;
    // Every track gets every field. Any kind other than Audio is labelled subtitle.
    for (const SourceTrack& Track : Source.Tracks)
        Tracks.append(QJsonObject{{QStringLiteral("kind"), Track.Kind == TrackKind::Audio
                                                               ? QStringLiteral("audio")
                                                               : QStringLiteral("subtitle")},
                                  {QStringLiteral("index"), Track.Index},
                                  {QStringLiteral("language"), Track.Language},
                                  {QStringLiteral("codec"), Track.Codec},
                                  {QStringLiteral("channels"), Track.Channels},
                                  {QStringLiteral("sample_rate"), Track.SampleRate},
                                  {QStringLiteral("kbps"), Track.Kbps},
                                  {QStringLiteral("stream_id"), Track.StreamId}});
    Object.insert(QStringLiteral("tracks"), Tracks);
    QJsonArray Chapters;
    for (double Start : Source.ChapterSeconds)
        Chapters.append(Start);
    Object.insert(QStringLiteral("chapters"), Chapters);
}

// "Audio 1", "Subtitle 2": each track with what it is and the stream that carries it.
QList<Fact> TrackFacts(const SourceInfo& Source) {
    QList<Fact> Facts;
    // Labels are numbered by the track's Index, and the stream id is shown in hex, so a StreamId
    // of 255 shows as 0xff.
    for (const SourceTrack& Track : Source.Tracks)
        Facts.append(
            {(Track.Kind == TrackKind::Audio ? QStringLiteral("Audio %1")
                                             : QStringLiteral("Subtitle %1"))
                 .arg(Track.Index),
             DescribeTrack(Track) + QStringLiteral(" (stream 0x%1)").arg(Track.StreamId, 0, 16)});
    if (!Source.ChapterSeconds.isEmpty()) {
        QStringList Starts;
        for (double Start : Source.ChapterSeconds)
            Starts << FloatToText(Start, 2) + QStringLiteral(" s");
        Facts.append({QStringLiteral("Chapters"), QStringLiteral("%1, starting at %2")
                                                      .arg(Source.ChapterSeconds.size())
                                                      .arg(Starts.join(QStringLiteral(", ")))});
    }
    return Facts;
}

QJsonObject InfoJson(const SourceInfo& Source) {
    // An unknown aspect or rate is null here, where the text form shows n/a.
    QJsonObject Object{
        {QStringLiteral("kind"), SourceKindName(Source.Kind)},
        {QStringLiteral("path"), Source.Path},
        {QStringLiteral("files"), QJsonArray::fromStringList(Source.Files)},
        {QStringLiteral("width"), Source.Width},
        {QStringLiteral("height"), Source.Height},
        {QStringLiteral("display_aspect"), FractionValue(Source.DisplayAspect, false)},
        {QStringLiteral("sample_aspect"), FractionValue(Source.SampleAspect, false)},
        {QStringLiteral("frame_rate"), FractionValue(Source.FrameRate, true)},
        {QStringLiteral("frames"), qint64(Source.Frames)},
        {QStringLiteral("duration"), Source.Seconds},
        {QStringLiteral("duration_estimated"), Estimated(Source)},
        {QStringLiteral("scan_type"), ScanTypeName(Source.Scan)},
        {QStringLiteral("unshowable_pictures"), qint64(Source.Unshowable)},
    };
    // title and titles are added only for a source with titles; title holds the one the source
    // opened on.
    if (!Source.Titles.isEmpty()) {
        QJsonArray Titles;
        for (const TitleInfo& Title : Source.Titles) {
            QJsonObject Entry{{QStringLiteral("number"), Title.Number},
                              {QStringLiteral("duration"), Title.Seconds},
                              {QStringLiteral("frames"), qint64(Title.Frames)},
                              {QStringLiteral("chapters"), Title.Chapters},
                              {QStringLiteral("angles"), Title.Angles}};
            if (!Title.Name.isEmpty())
                Entry.insert(QStringLiteral("name"), Title.Name);
            Titles.append(Entry);
        }
        Object.insert(QStringLiteral("titles"), Titles);
        Object.insert(QStringLiteral("title"), Source.Title);
    }
    // tracks and chapters are always present, as empty arrays when there are none.
    AddTracksJson(Source, Object);
    return Object;
}

QString TitlesText(const SourceInfo& Source) {
    // The columns are right-aligned after a one-character mark: number 4, duration 8, frames 8,
    // chapters 8, angles 6. The title opened on, say 3, starts "*   3".
    QString Text = QStringLiteral("\nTitle  Duration    Frames  Chapters  Angles  Name\n");
    for (const TitleInfo& Title : Source.Titles) {
        // The title the source opened on is marked.
        Text += QStringLiteral("%1%2  %3  %4  %5  %6")
                    .arg(Title.Number == Source.Title ? QLatin1Char('*') : QLatin1Char(' '))
                    .arg(Title.Number, 4)
                    .arg(ClockText(Title.Seconds), 8)
                    .arg(Title.Frames, 8)
                    .arg(Title.Chapters, 8)
                    .arg(Title.Angles, 6);
        // The name is appended only when present, so rows without a name end at the angles column.
        if (!Title.Name.isEmpty())
            Text += QStringLiteral("  ") + Title.Name;
        Text += QLatin1Char('\n');
    }
    return Text;
}

QString InfoText(const SourceInfo& Source) {
    // An invalid fraction shows as n/a in place of Text.
    const auto Known = [](const Fraction& Value, const QString& Text) {
        return Value.isValid() ? Text : QStringLiteral("n/a");
    };
    // Prefixed to the frames and duration of a project, whose counts are reckoned from whole
    // seconds.
    const QString About = Estimated(Source) ? QStringLiteral("about ") : QString();
    QList<Fact> Facts{{QStringLiteral("File"), Source.Path},
                      {QStringLiteral("Kind"), KindText(Source.Kind)}};
    // The file count is shown for every project, even one with a single file, and for any other
    // source with more than one file.
    if (Source.Files.size() > 1 || Source.Kind == SourceKind::Project)
        Facts.append({QStringLiteral("Video files"), QString::number(Source.Files.size())});
    // The frame rate shows its value rounded to 3 decimals beside rateText, e.g. 29.97 for
    // 30000/1001.
    Facts.append({{QStringLiteral("Picture"),
                   QStringLiteral("%1 x %2 pixels").arg(Source.Width).arg(Source.Height)},
                  {QStringLiteral("Display aspect"),
                   Known(Source.DisplayAspect, Source.DisplayAspect.aspectText())},
                  {QStringLiteral("Sample aspect"),
                   Known(Source.SampleAspect, Source.SampleAspect.aspectText())},
                  {QStringLiteral("Frame rate"),
                   Known(Source.FrameRate, QStringLiteral("%1 frames/s (%2)")
                                               .arg(RoundToDecimals(Source.FrameRate.value(), 3))
                                               .arg(Source.FrameRate.rateText()))},
                  {QStringLiteral("Frames"), About + QString::number(Source.Frames)},
                  {QStringLiteral("Duration"),
                   About + QStringLiteral("%1 (%2 s)")
                               .arg(ClockText(Source.Seconds), FloatToText(Source.Seconds, 3))}});
    // The scan type appears only for videos that are not projects.
    if (IsVideo(Source.Kind) && Source.Kind != SourceKind::Project)
        Facts.append({QStringLiteral("Scan type"), ScanTypeText(Source.Scan)});
    // Shown only when some pictures come before the first one a decoder shows.
    if (Source.Unshowable > 0)
        Facts.append({QStringLiteral("Unshowable"),
                      QStringLiteral("%1 pictures before the first one a decoder shows (the "
                                     "video starts inside a GOP)")
                          .arg(Source.Unshowable)});
    Facts.append(TrackFacts(Source));
    QString Text = AlignedFacts(Facts);
    // The title table follows the aligned facts. TitlesText's leading newline leaves a blank line
    // between them.
    if (!Source.Titles.isEmpty())
        Text += TitlesText(Source);
    return Text;
}

} // namespace

void RunInfo(const CommandArguments& Args) {
    // The source is opened the same way for both forms; only the printing differs.
    const SourceInfo Source = OpenSourceArgument(Args);
    if (Args.isSet(QStringLiteral("json")))
        PrintJson(InfoJson(Source));
    else
        PrintOut(InfoText(Source));
}
