/*
 * Turns the track options of a command line into an encode job's chosen audio and subtitle tracks,
 * and works out what the chosen audio costs of the target size. ApplyTrackArguments fills
 * AudioTracks and an AudioPassThrough list of the same length, and ChosenAudioShare then reads
 * both, so it must run after ApplyTrackArguments.
 */
#include "cli/track_arguments.h"

#include "core/track_choice.h"

const OptionUsage AudioTrackOption{
    {QStringLiteral("audio-track")},
    QStringLiteral("N[,M]"),
    QStringLiteral("The source's audio track or tracks to take, numbered as info lists them "
                   "(default the first in the language of LANG, else the first).")};
const OptionUsage SubtitleOption{
    {QStringLiteral("subtitle")},
    QStringLiteral("N|none"),
    QStringLiteral("The source's subtitle track to take, numbered as info lists them "
                   "(default none).")};

void ApplyTrackArguments(const CommandArguments& Args, EncodeJob& Job) {
    const QString Audio = QStringLiteral("audio-track");
    Job.AudioTracks =
        Args.isSet(Audio)
            ? ParseTrackChoice(Args.value(Audio), Job.Source, TrackKind::Audio)
            : DefaultAudioTracks(Job.Source, LocaleLanguage(qEnvironmentVariable("LANG")));
    // "--audio-codec copy" passes the chosen tracks through; their own bitrate then counts.
    Job.AudioPassThrough =
        QList<bool>(Job.AudioTracks.size(), Job.Target.Audio == AudioCodec::Copy);
    const QString Subtitle = QStringLiteral("subtitle");
    // Without --subtitle, SubtitleTracks keeps whatever the job already held.
    if (Args.isSet(Subtitle))
        Job.SubtitleTracks =
            ParseTrackChoice(Args.value(Subtitle), Job.Source, TrackKind::Subtitle);
}

int ChosenAudioShare(const EncodeJob& Job) {
    if (Job.AudioTracks.isEmpty())
        return Job.Bitrate.AudioKbps;
    return ChosenAudioKbps(Job.Source, Job.AudioTracks, Job.AudioPassThrough,
                           Job.Bitrate.AudioKbps);
}
