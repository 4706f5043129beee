#include "output/handbrake_command.h"

#include "core/errors.h"
#include "core/scan_handling.h"
#include "output/job_parts.h"
#include "output/quoting.h"
#include "output/script_files.h"
#include "output/shell_script.h"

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
    QStringList Words{
        QStringLiteral("--crop"),
        QStringLiteral("%1:%2:%3:%4").arg(Area.Top).arg(Bottom).arg(Area.Left).arg(Right),
        QStringLiteral("--custom-anamorphic"),
        QStringLiteral("--pixel-aspect"),
        QStringLiteral("1:1"),
        QStringLiteral("--no-keep-display-aspect"),
        QStringLiteral("--modulus"),
        QStringLiteral("2"),
        QStringLiteral("-w"),
        QString::number(Job.Size.Width),
        QStringLiteral("-l"),
        QString::number(Job.Size.Height)};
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

QStringList AudioWords(const BitrateJob& Bitrate) {
    if (Bitrate.AudioKbps <= 0)
        return {QStringLiteral("-a"), QStringLiteral("none")};
    return {QStringLiteral("-E"), QStringLiteral("mp3"),
            QStringLiteral("-B"), QString::number(Bitrate.AudioKbps),
            QStringLiteral("-6"), QStringLiteral("stereo")};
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
    const SourceInfo& Source = Job.Source;
    EncodePlan Plan;
    Plan.Extension = QStringLiteral("mkv");
    Plan.Seconds = Source.Seconds;
    Plan.TargetMB = Job.Bitrate.TargetMB;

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
    const QStringList Arguments =
        Input << QStringLiteral("-o") << QLatin1String(PlanOutput) << QStringLiteral("-f")
              << QStringLiteral("av_mkv") << QStringLiteral("-e") << QStringLiteral("x264")
              << QStringLiteral("-b") << QString::number(Job.Bitrate.VideoKbps)
              << QStringLiteral("-2") << QStringLiteral("-T") << PictureWords(Job)
              << ScanWords(ChosenScanHandling(Job)) << AudioWords(Job.Bitrate);
    Plan.Steps << PlanStep{QStringLiteral("Two passes: the statistics, then the video at its "
                                          "bitrate with the sound"),
                           std::nullopt,
                           PlanCommand{QStringLiteral("HandBrakeCLI"), Arguments},
                           QString(),
                           PlanProgress::HandBrake,
                           2};
    return Plan;
}

QString HandBrakeCommandText(const EncodeJob& Job, const QString& ScriptName) {
    const EncodePlan Plan = HandBrakePlan(Job);
    const QString Comment =
        QStringLiteral("Written by Kadrel: encodes the video with HandBrake's command-line "
                       "program in two passes into a Matroska file of H.264 video at %1 kbit/s%2.\n"
                       "HandBrake chooses its own resampler.")
            .arg(Job.Bitrate.VideoKbps)
            .arg(Job.Bitrate.AudioKbps > 0
                     ? QStringLiteral(" and MP3 audio at %1 kbit/s").arg(Job.Bitrate.AudioKbps)
                     : QString());
    return PlanScript(Plan, Comment,
                      VideoBeside(ScriptName, QStringLiteral("handbrake"), Plan.Extension));
}
