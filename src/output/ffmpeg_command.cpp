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

// The stream specifier prefix of the chosen program of a broadcast stream.
QString ProgramPart(const SourceInfo& Source) {
    if (Source.Kind == SourceKind::TransportStream && Source.Title > 0)
        return QStringLiteral("p:%1:").arg(Source.Title);
    return {};
}

// The sound of the last pass: the WAV track as a second input (added to
// Inputs), or the source's first audio track where it has one, encoded or
// passed through.
QStringList AudioWords(const EncodeJob& Job, QStringList& Inputs) {
    const int Kbps = Job.Bitrate.AudioKbps;
    if (Kbps <= 0)
        return {QStringLiteral("-an")};
    QString Track = QStringLiteral("0:%1a:0?").arg(ProgramPart(Job.Source));
    if (!Job.Wav.isEmpty()) {
        Inputs << QStringLiteral("-i") << ArgumentPath(Job.Wav);
        Track = QStringLiteral("1:a:0");
    }
    QString Encoder = QStringLiteral("libmp3lame");
    switch (Job.Target.Audio) {
    case AudioCodec::Copy:
        return {QStringLiteral("-map"), Track, QStringLiteral("-c:a"), QStringLiteral("copy")};
    case AudioCodec::Aac:
        Encoder = QStringLiteral("aac");
        break;
    case AudioCodec::Opus:
        Encoder = QStringLiteral("libopus");
        break;
    case AudioCodec::Mp3:
        break;
    }
    return {QStringLiteral("-map"), Track,
            QStringLiteral("-c:a"), Encoder,
            QStringLiteral("-b:a"), QStringLiteral("%1k").arg(Kbps),
            QStringLiteral("-ac"),  QStringLiteral("2")};
}

// The video encoder and its rate control for Pass (1 or 2 of two; 0 for
// the one pass of an encoder that lands the size by itself).
QStringList CodecWords(const EncodeJob& Job, int Pass) {
    const QString Rate = QStringLiteral("%1k").arg(Job.Bitrate.VideoKbps);
    const QString Log = QLatin1String(PlanWork) + QStringLiteral("/pass");
    const QStringList TwoPass{QStringLiteral("-pass"), QString::number(Pass),
                              QStringLiteral("-passlogfile"), Log};
    switch (Job.Target.Video) {
    case VideoCodec::Mpeg4: {
        QStringList Words{QStringLiteral("-c:v"), QStringLiteral("mpeg4")};
        // Players of AVI files know MPEG-4 Part 2 by this tag.
        if (Job.Target.Box == Container::Avi)
            Words << QStringLiteral("-vtag") << QStringLiteral("XVID");
        return Words << QStringLiteral("-mbd") << QStringLiteral("rd") << QStringLiteral("-flags")
                     << QStringLiteral("+mv4+aic") << QStringLiteral("-b:v") << Rate << TwoPass;
    }
    case VideoCodec::H264:
        return QStringList{QStringLiteral("-c:v"),    QStringLiteral("libx264"),
                           QStringLiteral("-preset"), QStringLiteral("medium"),
                           QStringLiteral("-b:v"),    Rate}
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
    return {QStringLiteral("-c:v"), QStringLiteral("libsvtav1"), QStringLiteral("-preset"),
            QStringLiteral("8"),    QStringLiteral("-b:v"),      Rate};
}

// The muxer of the container.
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
    return {QStringLiteral("-f"), QStringLiteral("avi")};
}

QString Purpose(const EncodeJob& Job) {
    const BitrateJob& Bitrate = Job.Bitrate;
    const EncodeTarget& Target = Job.Target;
    QString Sound;
    if (Bitrate.AudioKbps > 0)
        Sound = Target.Audio == AudioCodec::Copy
                    ? QStringLiteral(" with the source's sound passed through")
                    : QStringLiteral(" and %1 audio at %2 kbit/s")
                          .arg(InfoOf(Target.Audio).Name)
                          .arg(Bitrate.AudioKbps);
    const bool AnArticle = Target.Box == Container::Avi;
    return QStringLiteral("Written by Kadrel: encodes the video with the ffmpeg tool in %1 "
                          "into %2 %3 file of %4 video at %5 kbit/s%6.")
        .arg(Target.Video == VideoCodec::Av1 ? QStringLiteral("one pass")
                                             : QStringLiteral("two passes"),
             AnArticle ? QStringLiteral("an") : QStringLiteral("a"), InfoOf(Target.Box).Name,
             InfoOf(Target.Video).Name)
        .arg(Bitrate.VideoKbps)
        .arg(Sound);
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
    QStringList Last = Inputs;
    const QStringList Audio = AudioWords(Job, Last);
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
