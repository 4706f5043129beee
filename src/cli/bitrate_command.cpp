/*
 * Prints the bitrate calculation, either as aligned facts or as JSON. The inputs come from
 * BitrateArguments without defaults, so the running time, size and frame rate must all be given. A
 * zero running time is refused before anything is computed. ComputeBitrate yields the frames,
 * overhead, video size and bits per pixel, and the video bitrate is derived here from the video
 * size and the seconds.
 */
#include "cli/arguments.h"
#include "cli/bitrate_arguments.h"
#include "cli/commands.h"
#include "cli/output.h"

// kadrel bitrate: the main window's bitrate group for the same inputs, with
// the settings file's overhead options.

void RunBitrate(const CommandArguments& Args) {
    const BitrateInput In = BitrateArguments(Args, false);
    const int Seconds = In.Seconds;
    // 0:00:00 gives 0 seconds and ends as wrong usage, which means exit status 2, before
    // ComputeBitrate runs.
    if (Seconds <= 0)
        throw UsageError(QStringLiteral("--duration 0:00:00 leaves no time for the video"));
    const QString FrameSizeOption = QStringLiteral("frame-size");
    // Without --frame-size both sides are NoValue. Bits per pixel is printed only when the
    // result's value differs from NoValue.
    const QSize Frame = Args.isSet(FrameSizeOption)
                            ? ParseSize(Args.value(FrameSizeOption), QStringLiteral("--frame-size"))
                            : QSize(NoValue, NoValue);

    // The main window's computation, in its order: the video size (and with
    // it the notice and any error of the options) first.
    const BitrateResult Result = ComputeBitrate(In, Frame.width(), Frame.height(), PrintNotice);
    const std::int64_t VideoKB = Result.VideoKB;
    // The video bitrate is worked out here from the video size and the running time; it is not
    // taken from Result.
    const std::int64_t VideoKbps = GetVideoBitrate(VideoKB, Seconds);
    const std::int64_t OverheadKB = Result.OverheadKB;
    const double Bpp = Result.BitsPerPixel;

    if (Args.isSet(QStringLiteral("json"))) {
        QJsonObject Object{{QStringLiteral("duration"), Seconds},
                           {QStringLiteral("frames"), qint64(Result.Frames)},
                           {QStringLiteral("overhead_kb"), qint64(OverheadKB)},
                           {QStringLiteral("video_kb"), qint64(VideoKB)},
                           {QStringLiteral("video_kbps"), qint64(VideoKbps)}};
        // Without a bits-per-pixel value, both keys are left out of the JSON instead of being
        // written as null.
        if (Bpp != NoValue) {
            Object.insert(QStringLiteral("bits_per_pixel"), Bpp);
            Object.insert(QStringLiteral("bits_per_pixel_lamp"), LampName(GetBppLamp(Bpp)));
        }
        PrintJson(Object);
        return;
    }
    QList<Fact> Facts{
        {QStringLiteral("Frames"), QString::number(Result.Frames)},
        {QStringLiteral("Overhead"), QStringLiteral("%1 kB").arg(OverheadKB)},
        {QStringLiteral("Video size"), QStringLiteral("%1 kB").arg(VideoKB)},
        {QStringLiteral("Video bitrate"), QStringLiteral("%1 kbit/s").arg(VideoKbps)}};
    // The text form also names the frame size the figure is for, e.g. "at 640 x 352" for
    // --frame-size 640x352.
    if (Bpp != NoValue)
        Facts.append(
            {QStringLiteral("Bits per pixel"), QStringLiteral("%1 (%2) at %3 x %4")
                                                   .arg(BppText(Bpp), LampName(GetBppLamp(Bpp)))
                                                   .arg(Frame.width())
                                                   .arg(Frame.height())});
    PrintOut(AlignedFacts(Facts));
}
