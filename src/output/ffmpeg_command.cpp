#include "output/ffmpeg_command.h"

#include "core/errors.h"
#include "core/scan_handling.h"
#include "output/job_parts.h"
#include "output/quoting.h"
#include "output/script_files.h"
#include "output/shell_script.h"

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

QString VideoFilter(const EncodeJob& Job) {
    return ScanFilter(ChosenScanHandling(Job)) +
           CropText(Job, QStringLiteral("crop=%3:%4:%1:%2,")) +
           QStringLiteral("scale=%1:%2:%3,setsar=1")
               .arg(Job.Size.Width)
               .arg(Job.Size.Height)
               .arg(ScaleFlags(Job.Size.Resize));
}

// The stream specifier prefix of the chosen program of a broadcast stream.
QString ProgramPart(const SourceInfo& Source) {
    if (Source.Kind == SourceKind::TransportStream && Source.Title > 0)
        return QStringLiteral("p:%1:").arg(Source.Title);
    return {};
}

// The sound of the second pass: the WAV track as a second input (added to
// Inputs), or the source's first audio track where it has one.
QStringList AudioWords(const EncodeJob& Job, QStringList& Inputs) {
    const int Kbps = Job.Bitrate.AudioKbps;
    if (Kbps <= 0)
        return {QStringLiteral("-an")};
    QString Track = QStringLiteral("0:%1a:0?").arg(ProgramPart(Job.Source));
    if (!Job.Wav.isEmpty()) {
        Inputs << QStringLiteral("-i") << ArgumentPath(Job.Wav);
        Track = QStringLiteral("1:a:0");
    }
    return {QStringLiteral("-map"), Track,
            QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
            QStringLiteral("-b:a"), QStringLiteral("%1k").arg(Kbps),
            QStringLiteral("-ac"),  QStringLiteral("2")};
}

QString Purpose(const BitrateJob& Bitrate) {
    return QStringLiteral("Written by Kadrel: encodes the video with the ffmpeg tool in two "
                          "passes into an AVI file of MPEG-4 Part 2 video at %1 kbit/s%2.")
        .arg(Bitrate.VideoKbps)
        .arg(Bitrate.AudioKbps > 0
                 ? QStringLiteral(" and MP3 audio at %1 kbit/s").arg(Bitrate.AudioKbps)
                 : QString());
}

// What reads the source for ffmpeg: a disc title's cells from this program's
// stream command, several files one after the other; none where ffmpeg reads
// the one file itself.
std::optional<PlanCommand> SourceReader(const SourceInfo& Source) {
    if (Source.Kind == SourceKind::DvdTitle) {
        QStringList Words = TitleStreamWords(Source);
        return PlanCommand{Words.takeFirst(), Words};
    }
    const QStringList Files = VideoFiles(Source);
    if (Files.size() == 1)
        return std::nullopt;
    QStringList Arguments{QStringLiteral("--")};
    for (const QString& File : Files)
        Arguments << ArgumentPath(File);
    return PlanCommand{QStringLiteral("cat"), Arguments};
}

} // namespace

EncodePlan FfmpegPlan(const EncodeJob& Job) {
    CheckFrameSize(Job);
    CheckVideoBitrate(Job);
    const SourceInfo& Source = Job.Source;
    if (!Job.Wav.isEmpty() && Job.Bitrate.AudioKbps <= 0)
        throw KadrelError(QStringLiteral("No audio bitrate is chosen to encode the WAV track at"));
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
    Video << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-c:v")
          << QStringLiteral("mpeg4") << QStringLiteral("-vtag") << QStringLiteral("XVID")
          << QStringLiteral("-mbd") << QStringLiteral("rd") << QStringLiteral("-flags")
          << QStringLiteral("+mv4+aic") << QStringLiteral("-b:v")
          << QStringLiteral("%1k").arg(Job.Bitrate.VideoKbps);
    const QStringList PassLog{QStringLiteral("-passlogfile"),
                              QLatin1String(PlanWork) + QStringLiteral("/pass")};

    EncodePlan Plan;
    Plan.Extension = QStringLiteral("avi");
    Plan.Seconds = Source.Seconds;
    Plan.TargetMB = Job.Bitrate.TargetMB;
    const QStringList First = QStringList(Inputs)
                              << Video << QStringLiteral("-pass") << QStringLiteral("1") << PassLog
                              << QStringLiteral("-an") << QStringLiteral("-f")
                              << QStringLiteral("avi") << QStringLiteral("-y")
                              << QStringLiteral("/dev/null");
    QStringList Second = Inputs;
    const QStringList Audio = AudioWords(Job, Second);
    Second << Video << QStringLiteral("-pass") << QStringLiteral("2") << PassLog << Audio
           << QStringLiteral("-f") << QStringLiteral("avi") << QStringLiteral("-n")
           << QLatin1String(PlanOutput);
    const QString Ffmpeg = QStringLiteral("ffmpeg");
    Plan.Steps << PlanStep{QStringLiteral("Pass 1 of 2: the statistics of the video"), Reader,
                           PlanCommand{Ffmpeg, First}, QString(), PlanProgress::Ffmpeg}
               << PlanStep{QStringLiteral("Pass 2 of 2: the video at its bitrate, with the sound"),
                           Reader, PlanCommand{Ffmpeg, Second}, QString(), PlanProgress::Ffmpeg};
    return Plan;
}

QString FfmpegCommandText(const EncodeJob& Job, const QString& ScriptName) {
    const EncodePlan Plan = FfmpegPlan(Job);
    return PlanScript(Plan, Purpose(Job.Bitrate),
                      VideoBeside(ScriptName, QStringLiteral("ffmpeg"), Plan.Extension));
}
