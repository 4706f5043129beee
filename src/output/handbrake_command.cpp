#include "output/handbrake_command.h"

#include "core/errors.h"
#include "core/scan_handling.h"
#include "output/job_parts.h"
#include "output/quoting.h"
#include "output/script_files.h"
#include "output/shell_script.h"
#include "output/track_parts.h"

#include <algorithm>

namespace {

// Value to three decimals without trailing zeros: 29.97 for 30000/1001.
QString Decimals(double Value) {
    QString Text = QString::number(Value, 'f', 3);
    while (Text.endsWith(QLatin1Char('0')))
        Text.chop(1);
    if (Text.endsWith(QLatin1Char('.')))
        Text.chop(1);
    return Text;
}

// The crop, then the size: custom anamorphic with square pixels and no kept
// display aspect is the one mode in which HandBrake takes width and height
// as given.
QStringList PictureWords(const EncodeJob& Job) {
    const PictureArea Area = CroppedArea(Job);
    const int Bottom = Job.Source.Height - Area.Top - Area.Height;
    const int Right = Job.Source.Width - Area.Left - Area.Width;
    // Anamorphic: the cropped pixels kept, shown in the chosen size's shape.
    const Fraction Pixel = Job.Target.Anamorphic ? AnamorphicPixel(Job) : Fraction(1, 1);
    const QSize Frame = EncodedFrame(Job);
    QStringList Words{
        QStringLiteral("--crop"),
        QStringLiteral("%1:%2:%3:%4").arg(Area.Top).arg(Bottom).arg(Area.Left).arg(Right),
        QStringLiteral("--custom-anamorphic"),
        QStringLiteral("--pixel-aspect"),
        QStringLiteral("%1:%2").arg(Pixel.num()).arg(Pixel.den()),
        QStringLiteral("--no-keep-display-aspect"),
        QStringLiteral("--modulus"),
        QStringLiteral("2"),
        QStringLiteral("-w"),
        QString::number(Frame.width()),
        QStringLiteral("-l"),
        QString::number(Frame.height())};
    if (OutputRate(Job).isValid())
        Words << QStringLiteral("-r") << HandBrakeRate(OutputRate(Job));
    return Words << QStringLiteral("--cfr");
}

// HandBrake's filters for the source's scan: bwdif on every frame of interlaced video; for
// telecined film its detelecine (pullup), with decomb for the frames left combed; the constant
// film rate then drops the duplicates.
QStringList ScanWords(ScanHandling Handling) {
    switch (Handling) {
    case ScanHandling::Deinterlace:
        return {QStringLiteral("--bwdif")};
    case ScanHandling::InverseTelecine:
        return {QStringLiteral("--detelecine"), QStringLiteral("--comb-detect"),
                QStringLiteral("--decomb")};
    default:
        return {};
    }
}

QString AudioEncoder(AudioCodec Audio) {
    switch (Audio) {
    case AudioCodec::Aac:
        return QStringLiteral("av_aac");
    case AudioCodec::Opus:
        return QStringLiteral("opus");
    case AudioCodec::Mp3:
    case AudioCodec::Copy:
        break;
    }
    return QStringLiteral("mp3");
}

// HandBrake's pass-through of Track's codec: by name, as its automatic copy
// leaves some codecs out. MPEG audio gets the automatic copy, which falls
// back to AAC: HandBrake drops a disc's MPEG audio track named for copying.
QString CopyOf(const SourceTrack& Track) {
    static const QList<QPair<QString, QString>> Names{
        {QStringLiteral("E-AC-3"), QStringLiteral("copy:eac3")},
        {QStringLiteral("AC-3"), QStringLiteral("copy:ac3")},
        {QStringLiteral("DTS"), QStringLiteral("copy:dts")},
        {QStringLiteral("AAC"), QStringLiteral("copy:aac")},
        {QStringLiteral("MP3"), QStringLiteral("copy:mp3")}};
    for (const auto& [Codec, Copy] : Names)
        if (Track.Codec.startsWith(Codec))
            return Copy;
    return QStringLiteral("copy");
}

// The sound: the chosen tracks by HandBrake's numbers (the source's, in the
// order the disc or stream lists them), each copied (AAC where the container
// cannot hold its codec) or encoded in stereo; HandBrake tags the languages
// itself. Without a list of the source's tracks, its first.
QStringList AudioWords(const EncodeJob& Job) {
    const int Kbps = Job.Bitrate.AudioKbps;
    if (Kbps <= 0)
        return {QStringLiteral("-a"), QStringLiteral("none")};
    QList<ChosenTrack> Tracks = ChosenAudio(Job);
    if (Tracks.isEmpty())
        Tracks << ChosenTrack{SourceTrack{TrackKind::Audio, 1},
                              Job.Target.Audio == AudioCodec::Copy};
    QStringList Numbers, Encoders, Rates, Mixes;
    for (const ChosenTrack& Each : Tracks) {
        Numbers << QString::number(Each.Track.Index);
        Encoders << (Each.Copied ? CopyOf(Each.Track) : AudioEncoder(Job.Target.Audio));
        Rates << QString::number(Kbps);
        Mixes << QStringLiteral("stereo");
    }
    QStringList Words{QStringLiteral("-a"), Numbers.join(QLatin1Char(',')), QStringLiteral("-E"),
                      Encoders.join(QLatin1Char(','))};
    const auto Copies = std::count_if(Encoders.begin(), Encoders.end(), [](const QString& Each) {
        return Each.startsWith(QLatin1String("copy"));
    });
    if (Copies > 0)
        Words << QStringLiteral("--audio-fallback") << QStringLiteral("av_aac");
    if (Copies < Encoders.size())
        Words << QStringLiteral("-B") << Rates.join(QLatin1Char(',')) << QStringLiteral("-6")
              << Mixes.join(QLatin1Char(','));
    return Words;
}

// The chosen subtitles by HandBrake's numbers, and the chapters as markers.
QStringList SubtitleAndChapterWords(const EncodeJob& Job) {
    QStringList Numbers;
    for (const ChosenTrack& Each : ChosenSubtitles(Job))
        Numbers << QString::number(Each.Track.Index);
    QStringList Words;
    if (!Numbers.isEmpty())
        Words << QStringLiteral("--subtitle") << Numbers.join(QLatin1Char(','));
    if (!CarriedChapters(Job).isEmpty())
        Words << QStringLiteral("--markers");
    return Words;
}

QString Encoder(VideoCodec Video) {
    switch (Video) {
    case VideoCodec::H264:
        return QStringLiteral("x264");
    case VideoCodec::H265:
        return QStringLiteral("x265");
    case VideoCodec::Av1:
        return QStringLiteral("svt_av1");
    case VideoCodec::Mpeg4:
        break;
    }
    return QStringLiteral("mpeg4");
}

// The video encoder, its bitrate and its passes: two, the first a fast one
// where the encoder has it; one for SVT-AV1, which HandBrake runs in one pass.
QStringList VideoWords(const EncodeJob& Job) {
    const VideoCodec Video = Job.Target.Video;
    QStringList Words{
        QStringLiteral("-f"),
        Job.Target.Box == Container::Mp4 ? QStringLiteral("av_mp4") : QStringLiteral("av_mkv"),
        QStringLiteral("-e"),
        Encoder(Video),
        QStringLiteral("-b"),
        RunsAgainToLand(Job) ? QLatin1String(PlanRate) : QString::number(Job.Bitrate.VideoKbps)};
    if (Video != VideoCodec::Av1)
        Words << QStringLiteral("-2");
    if (Video == VideoCodec::H264 || Video == VideoCodec::H265)
        Words << QStringLiteral("-T");
    if (const QString Parameters = RateParameters(Video); !Parameters.isEmpty())
        Words << QStringLiteral("-x") << Parameters;
    return Words;
}

QString Purpose(const EncodeJob& Job) {
    const EncodeTarget& Target = Job.Target;
    return QStringLiteral("Written by Kadrel: encodes the video with HandBrake's command-line "
                          "program in %1 into %2 file of %3 video at %4 kbit/s%5.\n"
                          "HandBrake chooses its own resampler.")
        .arg(Target.Video == VideoCodec::Av1 ? QStringLiteral("one pass")
                                             : QStringLiteral("two passes"),
             InfoOf(Target.Box).Article + QLatin1Char(' ') + InfoOf(Target.Box).Name,
             InfoOf(Target.Video).Name)
        .arg(Job.Bitrate.VideoKbps)
        .arg(SoundText(Job));
}

} // namespace

QString HandBrakeRate(const Fraction& Rate) {
    return Decimals(Rate.value());
}

EncodePlan HandBrakePlan(const EncodeJob& Job) {
    CheckFrameSize(Job);
    CheckVideoBitrate(Job);
    if (!Job.Wav.isEmpty())
        throw KadrelError(QStringLiteral("HandBrake takes no separate WAV track; choose the "
                                         "ffmpeg command to add it"));
    // HandBrake would round an odd side to the next even number unasked.
    if (Job.Size.Width % 2 != 0 || Job.Size.Height % 2 != 0)
        throw KadrelError(QStringLiteral("HandBrake writes even frame sizes only; choose an even "
                                         "width and height or the ffmpeg command"));
    CheckTarget(Job.Target);
    if (Job.Target.Box == Container::Avi)
        throw KadrelError(QStringLiteral("HandBrake writes no AVI files: choose Matroska or MP4, "
                                         "or the ffmpeg command"));
    const SourceInfo& Source = Job.Source;
    EncodePlan Plan;
    Plan.Extension = InfoOf(Job.Target.Box).Extension;
    Plan.Seconds = Source.Seconds;
    Plan.TargetMB = Job.Bitrate.TargetMB;
    if (RunsAgainToLand(Job))
        Plan.RateKbps = Job.Bitrate.VideoKbps;

    QStringList Input{QStringLiteral("-i")};
    if (Source.Kind == SourceKind::DvdTitle) {
        // HandBrake reads the disc's structure itself and plays the title.
        Input << ArgumentPath(Source.Path) << QStringLiteral("-t")
              << QString::number(Source.Title > 0 ? Source.Title : 1);
    } else if (NeedsProgramCopy(Source)) {
        // HandBrake reads a recording's first program: the chosen one is copied out first.
        const QString Copy = QLatin1String(PlanWork) + QStringLiteral("/program.ts");
        QStringList Words = ProgramCopyWords(Source) << Copy;
        Plan.Steps << PlanStep{QStringLiteral("HandBrake reads a recording's first program: "
                                              "program %1 is copied out first, unchanged.")
                                   .arg(Source.Title),
                               std::nullopt, PlanCommand{Words.takeFirst(), Words}, QString()};
        Input << Copy;
    } else if (const QStringList Files = VideoFiles(Source); Files.size() == 1) {
        Input << ArgumentPath(Files[0]);
    } else {
        const QString Joined = QLatin1String(PlanWork) + QStringLiteral("/joined.mpg");
        QStringList Arguments{QStringLiteral("--")};
        for (const QString& File : Files)
            Arguments << ArgumentPath(File);
        Plan.Steps << PlanStep{QStringLiteral("HandBrake reads one file: the source's files are "
                                              "joined first."),
                               std::nullopt, PlanCommand{QStringLiteral("cat"), Arguments}, Joined};
        Input << Joined;
    }
    const QStringList Arguments = Input << QStringLiteral("-o") << QLatin1String(PlanOutput)
                                        << VideoWords(Job) << PictureWords(Job)
                                        << ScanWords(ChosenScanHandling(Job)) << AudioWords(Job)
                                        << SubtitleAndChapterWords(Job);
    const bool OnePass = Job.Target.Video == VideoCodec::Av1;
    Plan.Steps << PlanStep{OnePass ? QStringLiteral("The video at its bitrate, with the sound")
                                   : QStringLiteral("Two passes: the statistics, then the video "
                                                    "at its bitrate with the sound"),
                           std::nullopt,
                           PlanCommand{QStringLiteral("HandBrakeCLI"), Arguments},
                           QString(),
                           PlanProgress::HandBrake,
                           OnePass ? 1 : 2};
    return Plan;
}

QString HandBrakeCommandText(const EncodeJob& Job, const QString& ScriptName) {
    const EncodePlan Plan = HandBrakePlan(Job);
    return PlanScript(Plan, Purpose(Job),
                      VideoBeside(ScriptName, QStringLiteral("handbrake"), Plan.Extension));
}
