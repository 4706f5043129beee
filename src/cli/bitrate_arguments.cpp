/*
 * Turns a command's options into the bitrate calculator's inputs and into the container and codecs
 * of an encode. BitrateArguments reads the running time, size and frame rate first, then the audio
 * bitrate, the overhead settings and the target. TargetArguments picks the container first,
 * because that choice sets the codec defaults, and then has the whole target checked. Choice maps
 * an option's name onto one member of a table's entry.
 */
#include "cli/bitrate_arguments.h"

#include "cli/arguments.h"
#include "cli/output.h"
#include "core/settings.h"

// With Defaults, Given is reached only for an option that is set, so value never reads an absent
// one; without Defaults, required raises UsageError for a missing option.
BitrateInput BitrateArguments(const CommandArguments& Args, bool Defaults) {
    const auto Given = [&](const QString& Option) {
        return Defaults ? Args.value(Option) : Args.required(Option);
    };
    const QString Duration = QStringLiteral("duration");
    const QString Size = QStringLiteral("size");
    const QString Fps = QStringLiteral("fps");
    BitrateInput In;
    // A value that is skipped leaves the field as BitrateInput itself sets it.
    if (!Defaults || Args.isSet(Duration))
        In.Seconds = GetDurationSeconds(ParseDuration(Given(Duration)));
    if (!Defaults || Args.isSet(Size))
        In.SizeMB = ParsePositiveNumber(Given(Size), QStringLiteral("--size"));
    if (!Defaults || Args.isSet(Fps))
        In.FrameRate = ParseFrameRate(Given(Fps));
    In.Audio = AudioArgument(Args);
    In.Overhead = OverheadOptionsOf(LoadOverheadSettings());
    // HandBrake is false here, so with no --container the target is AVI with MPEG-4 Part 2 and
    // MP3.
    In.Target = TargetArguments(Args, false);
    return In;
}

namespace {

// The value of Option's name among List's keys, or Fallback when it is not given.
template <typename Info, typename Value>
Value Choice(const CommandArguments& Args, const QString& Option, const QList<Info>& List,
             Value Info::*Member, Value Fallback) {
    if (!Args.isSet(Option))
        return Fallback;
    QStringList Keys;
    for (const Info& Each : List)
        Keys << Each.Key;
    const QString Key = ParseChoice(Args.value(Option), QStringLiteral("--") + Option, Keys);
    // Keys holds the entries' keys in List's order, so the index of the accepted key picks its
    // entry; ParseChoice returns only one of Keys, so indexOf finds it.
    return List[Keys.indexOf(Key)].*Member;
}

} // namespace

EncodeTarget TargetArguments(const CommandArguments& Args, bool HandBrake) {
    EncodeTarget Target;
    // The container comes first because it decides the codec defaults below: HandBrake defaults to
    // Matroska, every other caller to AVI.
    Target.Box = Choice(Args, QStringLiteral("container"), Containers(), &ContainerInfo::Box,
                        HandBrake ? Container::Matroska : Container::Avi);
    // Matroska and MP4 are chosen for today's codecs; AVI for the ones it was made for.
    const bool Modern = Target.Box != Container::Avi;
    Target.Video = Choice(Args, QStringLiteral("codec"), VideoCodecs(), &VideoCodecInfo::Video,
                          Modern ? VideoCodec::H264 : VideoCodec::Mpeg4);
    Target.Audio = Choice(Args, QStringLiteral("audio-codec"), AudioCodecs(),
                          &AudioCodecInfo::Audio, Modern ? AudioCodec::Aac : AudioCodec::Mp3);
    // The check runs after the defaults are filled in, so a container that cannot hold a named or
    // defaulted codec is also refused.
    CheckTarget(Target);
    return Target;
}

int AudioArgument(const CommandArguments& Args) {
    const QString Audio = QStringLiteral("audio");
    // Min is 0, so --audio 0 is accepted; 128 is used only when the option is absent.
    return Args.isSet(Audio) ? ParseWholeNumber(Args.value(Audio), QStringLiteral("--audio"), 0)
                             : 128;
}

void PrintNotice(const QString& Notice) {
    PrintError(Notice);
}
