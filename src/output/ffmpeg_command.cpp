#include "output/ffmpeg_command.h"

#include "core/errors.h"
#include "core/scan_handling.h"
#include "output/ffmpeg_tracks.h"
#include "output/job_parts.h"
#include "output/quoting.h"
#include "output/script_files.h"
#include "output/shell_script.h"
#include "output/track_parts.h"

#include <algorithm>

namespace {

// The scaler flags of the AviSynth script's resizer: Mitchell-Netravali
// bicubic (B = C = 1/3), bilinear, four-tap Lanczos.
QString ScaleFlags(Resizer Resize) {
    switch (Resize) {
    case Resizer::Bicubic:
        return QStringLiteral("flags=bicubic:param0=1/3:param1=1/3");
    case Resizer::Lanczos:
        return QStringLiteral("flags=lanczos:param0=4");
    case Resizer::Bilinear:
        break;
    }
    return QStringLiteral("flags=bilinear");
}

// The frames made whole before the crop, which would otherwise cut through the fields: bwdif
// for interlaced video; for telecined film fieldmatch pairs each field with its match, yadif
// mends the frames left combed, and decimate drops the one duplicate in five.
QString ScanFilter(ScanHandling Handling) {
    switch (Handling) {
    case ScanHandling::Deinterlace:
        return QStringLiteral("bwdif=mode=send_frame:deint=all,");
    case ScanHandling::InverseTelecine:
        return QStringLiteral("fieldmatch=order=auto:combmatch=full,yadif=deint=interlaced,"
                              "decimate,");
    default:
        return {};
    }
}

// The crop, then square pixels at the chosen size; or, anamorphic, the
// cropped pixels kept and their aspect set so the picture shows in the
// chosen size's shape.
QString VideoFilter(const EncodeJob& Job) {
    const QString Scan =
        ScanFilter(ChosenScanHandling(Job)) + CropText(Job, QStringLiteral("crop=%3:%4:%1:%2,"));
    if (Job.Target.Anamorphic) {
        const Fraction Pixel = AnamorphicPixel(Job);
        return Scan + QStringLiteral("setsar=r=%1/%2:max=65535").arg(Pixel.num()).arg(Pixel.den());
    }
    return Scan + QStringLiteral("scale=%1:%2:%3,setsar=1")
                      .arg(Job.Size.Width)
                      .arg(Job.Size.Height)
                      .arg(ScaleFlags(Job.Size.Resize));
}

// The video encoder and its rate control for Pass (1 or 2 of two; 0 for
// the one pass of an encoder that lands the size by itself).
QStringList CodecWords(const EncodeJob& Job, int Pass) {
    const QString Rate = Pass != 1 && RunsAgainToLand(Job)
                             ? QLatin1String(PlanRate) + QLatin1Char('k')
                             : QStringLiteral("%1k").arg(Job.Bitrate.VideoKbps);
    const QString Log = QLatin1String(PlanWork) + QStringLiteral("/pass");
    const QStringList TwoPass{QStringLiteral("-pass"), QString::number(Pass),
                              QStringLiteral("-passlogfile"), Log};
    switch (Job.Target.Video) {
    case VideoCodec::Mpeg4: {
        QStringList Words{QStringLiteral("-c:v"), QStringLiteral("mpeg4")};
        // Players of AVI files know MPEG-4 Part 2 by this tag.
        if (Job.Target.Box == Container::Avi)
            Words << QStringLiteral("-vtag") << QStringLiteral("XVID");
        // The second pass strays from its bitrate as far as this tolerance lets it,
        // by default 4000 kbit/s; a tenth of the rate lands a short film on its size.
        return Words << QStringLiteral("-mbd") << QStringLiteral("rd") << QStringLiteral("-flags")
                     << QStringLiteral("+mv4+aic") << QStringLiteral("-b:v") << Rate
                     << QStringLiteral("-bt")
                     << QStringLiteral("%1k").arg(
                            std::max<std::int64_t>(1, Job.Bitrate.VideoKbps / 10))
                     << TwoPass;
    }
    case VideoCodec::H264:
        return QStringList{QStringLiteral("-c:v"),         QStringLiteral("libx264"),
                           QStringLiteral("-preset"),      QStringLiteral("medium"),
                           QStringLiteral("-b:v"),         Rate,
                           QStringLiteral("-x264-params"), RateParameters(Job.Target.Video)}
               << TwoPass;
    case VideoCodec::H265: {
        // The x265 library keeps its own statistics; the ffmpeg tool passes it the pass.
        QStringList Words{QStringLiteral("-c:v"),
                          QStringLiteral("libx265"),
                          QStringLiteral("-preset"),
                          QStringLiteral("medium"),
                          QStringLiteral("-b:v"),
                          Rate,
                          QStringLiteral("-x265-params"),
                          QStringLiteral("pass=%1:stats=%2/x265.log:log-level=error")
                              .arg(Pass)
                              .arg(QLatin1String(PlanWork))};
        // Players of MP4 files know H.265 by this tag.
        if (Job.Target.Box == Container::Mp4)
            Words << QStringLiteral("-tag:v") << QStringLiteral("hvc1");
        return Words;
    }
    case VideoCodec::Av1:
        break;
    }
    // SVT-AV1's variable bitrate mode lands on the size in one pass.
    return {QStringLiteral("-c:v"),           QStringLiteral("libsvtav1"),
            QStringLiteral("-preset"),        QStringLiteral("8"),
            QStringLiteral("-b:v"),           Rate,
            QStringLiteral("-svtav1-params"), RateParameters(Job.Target.Video)};
}

QString Purpose(const EncodeJob& Job) {
    const BitrateJob& Bitrate = Job.Bitrate;
    const EncodeTarget& Target = Job.Target;
    return QStringLiteral("Written by Kadrel: encodes the video with the ffmpeg tool in %1 "
                          "into %2 %3 file of %4 video at %5 kbit/s%6.")
               .arg(Target.Video == VideoCodec::Av1 ? QStringLiteral("one pass")
                                                    : QStringLiteral("two passes"),
                    InfoOf(Target.Box).Article, InfoOf(Target.Box).Name, InfoOf(Target.Video).Name)
               .arg(Bitrate.VideoKbps)
               .arg(SoundText(Job)) +
           (LeftOut(Job).isEmpty() ? QString() : QLatin1Char('\n') + LeftOut(Job));
}

} // namespace

EncodePlan FfmpegPlan(const EncodeJob& Job) {
    CheckFrameSize(Job);
    CheckVideoBitrate(Job);
    CheckTarget(Job.Target);
    const SourceInfo& Source = Job.Source;
    if (!Job.Wav.isEmpty() && Job.Bitrate.AudioKbps <= 0)
        throw KadrelError(QStringLiteral("No audio bitrate is chosen to encode the WAV track at"));
    if (!Job.Wav.isEmpty() && Job.Target.Audio == AudioCodec::Copy)
        throw KadrelError(QStringLiteral("A WAV track is encoded, not passed through: choose an "
                                         "audio codec for it"));
    const std::optional<PlanCommand> Reader = SourceReader(Source);
    QStringList Inputs{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                       QStringLiteral("-i"),
                       Reader ? QStringLiteral("pipe:0") : ArgumentPath(VideoFiles(Source)[0])};
    // Soft-telecined film comes out of the decoder as its own pictures, each shown a field
    // longer or not: written at the film's rate, each is one frame.
    QStringList Video{QStringLiteral("-map"), QStringLiteral("0:%1v:0").arg(ProgramPart(Source)),
                      QStringLiteral("-vf"), VideoFilter(Job)};
    if (OutputRate(Job).isValid())
        Video << QStringLiteral("-r") << OutputRate(Job).rateText();
    Video << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");

    EncodePlan Plan;
    Plan.Extension = InfoOf(Job.Target.Box).Extension;
    Plan.Seconds = Source.Seconds;
    Plan.TargetMB = Job.Bitrate.TargetMB;
    if (RunsAgainToLand(Job))
        Plan.RateKbps = Job.Bitrate.VideoKbps;
    QStringList Last = Inputs;
    QStringList Audio = AudioWords(Job, 0, Last) + SubtitleWords(Job, 0);
    // A disc's chapters reach ffmpeg as a metadata file: the title's stream carries none.
    if (const QList<double> Chapters = CarriedChapters(Job); !Chapters.isEmpty()) {
        const QString File = QLatin1String(PlanWork) + QStringLiteral("/chapters.txt");
        Plan.Steps << PlanStep{
            QStringLiteral("The source's chapters, for the output"), std::nullopt,
            PlanCommand{QStringLiteral("printf"),
                        {QStringLiteral("%s"), ChapterMetadata(Chapters, Source.Seconds)}},
            File};
        const int Input = int(Last.count(QStringLiteral("-i")));
        Last << QStringLiteral("-i") << File;
        Audio << QStringLiteral("-map_chapters") << QString::number(Input);
    }
    const bool TwoPass = Job.Target.Video != VideoCodec::Av1;
    Last << Video << CodecWords(Job, TwoPass ? 2 : 0) << Audio << ContainerWords(Job.Target.Box)
         << QStringLiteral("-n") << QLatin1String(PlanOutput);
    const QString Ffmpeg = QStringLiteral("ffmpeg");
    if (!TwoPass) {
        Plan.Steps << PlanStep{QStringLiteral("One pass: the encoder's own bitrate control"),
                               Reader, PlanCommand{Ffmpeg, Last}, QString(), PlanProgress::Ffmpeg};
        return Plan;
    }
    const QStringList First = QStringList(Inputs)
                              << Video << CodecWords(Job, 1) << QStringLiteral("-an")
                              << QStringLiteral("-f") << QStringLiteral("null")
                              << QStringLiteral("-y") << QStringLiteral("/dev/null");
    Plan.Steps << PlanStep{QStringLiteral("Pass 1 of 2: the statistics of the video"), Reader,
                           PlanCommand{Ffmpeg, First}, QString(), PlanProgress::Ffmpeg}
               << PlanStep{QStringLiteral("Pass 2 of 2: the video at its bitrate, with the sound"),
                           Reader, PlanCommand{Ffmpeg, Last}, QString(), PlanProgress::Ffmpeg};
    return Plan;
}

QString FfmpegCommandText(const EncodeJob& Job, const QString& ScriptName) {
    const EncodePlan Plan = FfmpegPlan(Job);
    return PlanScript(Plan, Purpose(Job),
                      VideoBeside(ScriptName, QStringLiteral("ffmpeg"), Plan.Extension));
}
