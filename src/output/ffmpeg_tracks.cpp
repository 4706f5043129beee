/*
 * Builds the ffmpeg words that every command on a job's source shares. These cover how the source
 * is fed in, which program and streams are mapped, how each audio and subtitle stream is encoded
 * and tagged, and which muxer is used. Output streams are numbered from 0 in the order ChosenAudio
 * or ChosenSubtitles lists them. AudioWords numbers a WAV input by counting the "-i" words already
 * in Inputs, so any input added to Inputs before the call shifts that number.
 */
#include "output/ffmpeg_tracks.h"

#include "output/job_parts.h"
#include "output/quoting.h"
#include "output/track_parts.h"

namespace {

// Mp3 and Copy both fall through to libmp3lame.
QString AudioEncoder(AudioCodec Audio) {
    switch (Audio) {
    case AudioCodec::Aac:
        return QStringLiteral("aac");
    case AudioCodec::Opus:
        return QStringLiteral("libopus");
    case AudioCodec::Mp3:
    case AudioCodec::Copy:
        break;
    }
    return QStringLiteral("libmp3lame");
}

// Output audio stream Number from Map: copied, or encoded in stereo at Kbps.
QStringList AudioStream(const QString& Map, int Number, bool Copied, const EncodeJob& Job) {
    // Per-stream specifiers give each output stream its own codec, bitrate and channel count.
    // Example: Number 1 with AAC at 192 gives "-map M -c:a:1 aac -b:a:1 192k -ac:a:1 2".
    const QString Stream = QStringLiteral(":a:%1").arg(Number);
    QStringList Words{QStringLiteral("-map"), Map, QStringLiteral("-c") + Stream};
    if (Copied)
        return Words << QStringLiteral("copy");
    return Words << AudioEncoder(Job.Target.Audio) << QStringLiteral("-b") + Stream
                 << QStringLiteral("%1k").arg(Job.Bitrate.AudioKbps)
                 << QStringLiteral("-ac") + Stream << QStringLiteral("2");
}

// The language tag of Track as output stream Number of Type ("a", "s"); none where its
// language is not known.
QStringList LanguageWords(const ChosenTrack& Track, const char* Type, qsizetype Number) {
    if (Track.Language.isEmpty())
        return {};
    // Example: Type "a", Number 0 and language "eng" give "-metadata:s:a:0 language=eng".
    return {QStringLiteral("-metadata:s:%1:%2").arg(QLatin1String(Type)).arg(Number),
            QStringLiteral("language=") + Track.Language};
}

// The map of Track of input Input: by its stream id, unique in a disc's title and in a
// recording alike.
QString TrackMap(const ChosenTrack& Track, int Input) {
    // "i:" selects a stream by its id: input 0 with stream id 189 gives "0:i:189".
    return QStringLiteral("%1:i:%2").arg(Input).arg(Track.Track.StreamId);
}

} // namespace

std::optional<PlanCommand> SourceReader(const SourceInfo& Source) {
    if (Source.Kind == SourceKind::DvdTitle) {
        QStringList Words = TitleStreamWords(Source);
        // The first word of TitleStreamWords becomes the program and the rest its arguments.
        return PlanCommand{Words.takeFirst(), Words};
    }
    const QStringList Files = VideoFiles(Source);
    if (Files.size() == 1)
        return std::nullopt;
    // "--" ends cat's options, so a file name starting with "-" is read as a file.
    QStringList Arguments{QStringLiteral("--")};
    for (const QString& File : Files)
        Arguments << ArgumentPath(File);
    return PlanCommand{QStringLiteral("cat"), Arguments};
}

QString ProgramPart(const SourceInfo& Source) {
    // A Title of 0 or less adds no program part, so the specifiers match streams of any program.
    if (Source.Kind == SourceKind::TransportStream && Source.Title > 0)
        return QStringLiteral("p:%1:").arg(Source.Title);
    return {};
}

QStringList AudioWords(const EncodeJob& Job, int Input, QStringList& Inputs) {
    // An audio bitrate of 0 or less drops all sound, even when a WAV track or audio tracks are
    // chosen.
    if (Job.Bitrate.AudioKbps <= 0)
        return {QStringLiteral("-an")};
    const bool Copy = Job.Target.Audio == AudioCodec::Copy;
    if (!Job.Wav.isEmpty()) {
        // With only the source among Inputs, the WAV becomes input 1.
        const int Wav = int(Inputs.count(QStringLiteral("-i")));
        Inputs << QStringLiteral("-i") << ArgumentPath(Job.Wav);
        return AudioStream(QStringLiteral("%1:a:0").arg(Wav), 0, false, Job);
    }
    const QList<ChosenTrack> Tracks = ChosenAudio(Job);
    if (Tracks.isEmpty())
        return AudioStream(QStringLiteral("%1:%2a:0?").arg(Input).arg(ProgramPart(Job.Source)), 0,
                           Copy, Job);
    QStringList Words;
    // Each track uses its own Copied flag.
    for (qsizetype I = 0; I < Tracks.size(); ++I)
        Words << AudioStream(TrackMap(Tracks[I], Input), int(I), Tracks[I].Copied, Job)
              << LanguageWords(Tracks[I], "a", I);
    return Words;
}

QStringList SubtitleWords(const EncodeJob& Job, int Input) {
    const QList<ChosenTrack> Tracks = ChosenSubtitles(Job);
    QStringList Words;
    // Subtitles are always copied and never re-encoded.
    for (qsizetype I = 0; I < Tracks.size(); ++I)
        Words << QStringLiteral("-map") << TrackMap(Tracks[I], Input)
              << QStringLiteral("-c:s:%1").arg(I) << QStringLiteral("copy")
              << LanguageWords(Tracks[I], "s", I);
    return Words;
}

QStringList ContainerWords(Container Box) {
    switch (Box) {
    case Container::Matroska:
        return {QStringLiteral("-f"), QStringLiteral("matroska")};
    case Container::Mp4:
        // The movie's tables at the front, so a player starts before it has read the file.
        return {QStringLiteral("-f"), QStringLiteral("mp4"), QStringLiteral("-movflags"),
                QStringLiteral("+faststart")};
    case Container::Avi:
        break;
    }
    // Avi and any value not matched above get the avi muxer.
    return {QStringLiteral("-f"), QStringLiteral("avi")};
}
