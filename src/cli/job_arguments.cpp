/*
 * Turns the options that kadrel script and kadrel encode share into an EncodeJob. JobArguments
 * first parses every option that needs no source, so wrong usage is reported before the file is
 * read. It then opens the source, applies the track options and works out the output frame rate.
 * Only after that can --size become a video bitrate, because BitrateForSize needs the source's
 * running time, that frame rate and the audio share of the finished job, and it also uses the
 * overhead options saved in the settings.
 */
#include "cli/job_arguments.h"

#include "cli/arguments.h"
#include "cli/bitrate_arguments.h"
#include "cli/source_argument.h"
#include "cli/track_arguments.h"
#include "core/errors.h"
#include "core/file_kind.h"
#include "core/scan_handling.h"
#include "core/settings.h"
#include "source/input_kind.h"
#include "source/source_probe.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

CropMargins ParseCrop(const QString& Text) {
    // Each margin is one to five digits, so toInt cannot overflow an int, and signs, spaces or a
    // fifth value fail the match. For example, "8,72,8,72" gives X1 8, Y1 72, X2 8 and Y2 72.
    static const QRegularExpression Four(
        QStringLiteral("^(\\d{1,5}),(\\d{1,5}),(\\d{1,5}),(\\d{1,5})$"));
    const QRegularExpressionMatch Match = Four.match(Text);
    if (!Match.hasMatch())
        throw UsageError(QStringLiteral("--crop \"%1\" is not four margins such as 8,72,8,72")
                             .arg(Text.left(40)));
    CropMargins Crop;
    Crop.X1 = Match.captured(1).toInt();
    Crop.Y1 = Match.captured(2).toInt();
    Crop.X2 = Match.captured(3).toInt();
    Crop.Y2 = Match.captured(4).toInt();
    return Crop;
}

Resizer ParseResizer(const QString& Text) {
    const QStringList Names{QStringLiteral("bilinear"), QStringLiteral("bicubic"),
                            QStringLiteral("lanczos")};
    static constexpr Resizer ByName[] = {Resizer::Bilinear, Resizer::Bicubic, Resizer::Lanczos};
    // Names and ByName must stay in the same order, because the index of the name ParseChoice
    // accepted picks the Resizer: "lanczos", at index 2, gives Resizer::Lanczos.
    return ByName[Names.indexOf(ParseChoice(Text, QStringLiteral("--resizer"), Names))];
}

ScanHandling ParseScanArgument(const QString& Text) {
    // Starts as FromSource, and ParseScanHandling overwrites it with the handling named by the
    // text ParseChoice accepted.
    ScanHandling Handling = ScanHandling::FromSource;
    ParseScanHandling(ParseChoice(Text, QStringLiteral("--scan"), ScanHandlingNames()), Handling);
    return Handling;
}

// The video bitrate that fills TargetMB, as the main window works it out
// once the source has handed it its running time and frame rate.
std::int64_t BitrateForSize(const SourceInfo& Source, const Fraction& Rate, double TargetMB,
                            int AudioKbps, const EncodeTarget& Target) {
    const int Seconds = RunningSeconds(Source);
    // The running-time field holds one hour digit.
    constexpr int Longest = 9 * 3600 + 59 * 60 + 59;
    if (Seconds > Longest)
        throw KadrelError(QStringLiteral("\"%1\" runs longer than the bitrate calculator's "
                                         "9:59:59: give the video bitrate with --bitrate")
                              .arg(QFileInfo(Source.Path).fileName()));
    BitrateInput In;
    In.Seconds = Seconds;
    In.Audio = AudioKbps;
    In.SizeMB = TargetMB;
    In.FrameRate = Rate;
    In.Overhead = OverheadOptionsOf(LoadOverheadSettings());
    In.Target = Target;
    return EncodeVideoBitrate(In, PrintNotice);
}

} // namespace

EncodeJob JobArguments(const CommandArguments& Args, bool HandBrake) {
    // Checked first, so giving both options is a usage error before any of their values is parsed.
    Args.exclusive(QStringLiteral("bitrate"), QStringLiteral("size"));
    EncodeJob Job;
    if (Args.isSet(QStringLiteral("crop")))
        Job.Crop = ParseCrop(Args.value(QStringLiteral("crop")));
    const QSize Size =
        ParseSize(Args.required(QStringLiteral("frame-size")), QStringLiteral("--frame-size"));
    Job.Size.Width = Size.width();
    Job.Size.Height = Size.height();
    if (Args.isSet(QStringLiteral("resizer")))
        Job.Size.Resize = ParseResizer(Args.value(QStringLiteral("resizer")));
    if (Args.isSet(QStringLiteral("scan")))
        Job.Scan = ParseScanArgument(Args.value(QStringLiteral("scan")));
    Job.Target = TargetArguments(Args, HandBrake);
    Job.Target.Anamorphic = Args.isSet(QStringLiteral("anamorphic"));
    Job.Bitrate.AudioKbps = AudioArgument(Args);
    if (Args.isSet(QStringLiteral("bitrate")))
        Job.Bitrate.VideoKbps =
            ParseWholeNumber(Args.value(QStringLiteral("bitrate")), QStringLiteral("--bitrate"), 1);
    if (Args.isSet(QStringLiteral("size")))
        Job.Bitrate.TargetMB =
            ParsePositiveNumber(Args.value(QStringLiteral("size")), QStringLiteral("--size"));

    Job.Source = OpenSourceArgument(Args);
    ApplyTrackArguments(Args, Job);
    // The rate of the encode: the film's after an inverse telecine.
    Job.FrameRate = OutputFrameRate(Job);
    if (Args.isSet(QStringLiteral("wav"))) {
        Job.Wav = QFileInfo(Args.value(QStringLiteral("wav"))).absoluteFilePath();
        RequireExistingFile(Job.Wav);
    }
    // This is the last step because the size needs the source's running time, the rate from
    // OutputFrameRate and ChosenAudioShare of the job as built above. It cannot overwrite a
    // --bitrate value, since the two options are exclusive.
    if (Args.isSet(QStringLiteral("size")))
        Job.Bitrate.VideoKbps = BitrateForSize(Job.Source, Job.FrameRate, Job.Bitrate.TargetMB,
                                               ChosenAudioShare(Job), Job.Target);
    return Job;
}
