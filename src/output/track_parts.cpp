/*
 * Turns an encode job's chosen track numbers into the source's tracks, each with a copy flag and a
 * container language tag, and decides which chapters the output carries or drops. ChosenAudio and
 * ChosenSubtitles look up each number through TrackOf, which throws KadrelError for a missing one,
 * so callers get a full list or an exception. ChosenSubtitles also throws for any container other
 * than Matroska once a subtitle is chosen. CarriedChapters and LeftOut apply the same two-chapter
 * threshold on opposite sides of the AVI test, so a job's chapters are either carried or reported
 * as left out, never both. ChapterMetadata renders the carried starts as ffmetadata text.
 */
#include "output/track_parts.h"

#include "core/errors.h"

#include <QLocale>

#include <cmath>

namespace {

// Number's track of Kind among the source's; raises where there is none.
const SourceTrack& TrackOf(const SourceInfo& Source, TrackKind Kind, int Number) {
    // Linear scan on both kind and index; if the source lists a duplicate, the first match wins.
    for (const SourceTrack& Track : Source.Tracks)
        if (Track.Kind == Kind && Track.Index == Number)
            return Track;
    throw KadrelError(
        QStringLiteral("The source has no %1 track %2")
            .arg(Kind == TrackKind::Audio ? QStringLiteral("audio") : QStringLiteral("subtitle"))
            .arg(Number));
}

// The three-letter code containers tag a track with; DVDs give two letters.
QString TagLanguage(const QString& Code) {
    // Three-letter codes are taken as ready for the container and only lower-cased, so "ENG"
    // becomes "eng"; they are not checked against QLocale.
    if (Code.size() == 3)
        return Code.toLower();
    const QLocale::Language Language = QLocale::codeToLanguage(Code);
    // A code QLocale does not recognise gives the track an empty tag rather than a wrong one.
    if (Language == QLocale::AnyLanguage || Language == QLocale::C)
        return {};
    // Two-letter codes become the bibliographic ISO 639-2 form, so "de" gives "ger" rather than
    // "deu".
    return QLocale::languageToCode(Language, QLocale::ISO639Part2B);
}

ChosenTrack Chosen(const SourceTrack& Track, bool Copied) {
    return {Track, Copied, TagLanguage(Track.Language)};
}

int SourceChapters(const EncodeJob& Job) {
    return int(Job.Source.ChapterSeconds.size());
}

} // namespace

QList<ChosenTrack> ChosenAudio(const EncodeJob& Job) {
    QList<ChosenTrack> Tracks;
    // Copied is set for every track when the target codec is Copy; otherwise it is set per track
    // from AudioPassThrough, whose value(I) reads false where that list is shorter than
    // AudioTracks.
    for (qsizetype I = 0; I < Job.AudioTracks.size(); ++I)
        Tracks << Chosen(TrackOf(Job.Source, TrackKind::Audio, Job.AudioTracks[I]),
                         Job.Target.Audio == AudioCodec::Copy || Job.AudioPassThrough.value(I));
    return Tracks;
}

QList<ChosenTrack> ChosenSubtitles(const EncodeJob& Job) {
    QList<ChosenTrack> Tracks;
    // Subtitles are always copied, never encoded.
    for (const int Number : Job.SubtitleTracks)
        Tracks << Chosen(TrackOf(Job.Source, TrackKind::Subtitle, Number), true);
    // The container check runs after the lookups, so a bad track number is reported before a wrong
    // container; any box other than AVI is named MP4 in the message.
    if (!Tracks.isEmpty() && Job.Target.Box != Container::Matroska)
        throw KadrelError(QStringLiteral("%1 file holds no picture subtitles: choose Matroska to "
                                         "keep them, or no subtitle")
                              .arg(Job.Target.Box == Container::Avi ? QStringLiteral("An AVI")
                                                                    : QStringLiteral("An MP4")));
    return Tracks;
}

QList<double> CarriedChapters(const EncodeJob& Job) {
    // Fewer than two chapter starts count as no chapters, the same threshold LeftOut uses.
    if (Job.Target.Box == Container::Avi || SourceChapters(Job) < 2)
        return {};
    return Job.Source.ChapterSeconds;
}

QString ChapterMetadata(const QList<double>& Starts, double Seconds) {
    QString Text = QStringLiteral(";FFMETADATA1\n");
    for (qsizetype I = 0; I < Starts.size(); ++I) {
        // Each chapter ends where the next begins, and the last ends at the film's length, or at
        // its own start if Seconds is shorter, so no END comes before its START. For example,
        // starts {0, 300.5} with Seconds 600 give 0 to 300500 and 300500 to 600000 milliseconds.
        const double End = I + 1 < Starts.size() ? Starts[I + 1] : std::max(Seconds, Starts[I]);
        Text += QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=Chapter %3\n")
                    .arg(std::llround(Starts[I] * 1000))
                    .arg(std::llround(End * 1000))
                    .arg(I + 1);
    }
    return Text;
}

QString LeftOut(const EncodeJob& Job) {
    if (Job.Target.Box != Container::Avi || SourceChapters(Job) < 2)
        return {};
    return QStringLiteral("An AVI file holds no chapters: the source's %1 are left out.")
        .arg(SourceChapters(Job));
}

QString SoundText(const EncodeJob& Job) {
    // Without an audio bitrate there is no sound text, even when the codec is Copy.
    if (Job.Bitrate.AudioKbps <= 0)
        return {};
    if (Job.Target.Audio == AudioCodec::Copy)
        return QStringLiteral(" with the source's sound passed through");
    return QStringLiteral(" and %1 audio at %2 kbit/s")
        .arg(InfoOf(Job.Target.Audio).Name)
        .arg(Job.Bitrate.AudioKbps);
}
