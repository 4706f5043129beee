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
QStringList AudioWords(const EncodeJob& Job, QString& Inputs) {
    const int Kbps = Job.Bitrate.AudioKbps;
    if (Kbps <= 0)
        return {QStringLiteral("-an")};
    QString Track = QStringLiteral("0:%1a:0?").arg(ProgramPart(Job.Source));
    if (!Job.Wav.isEmpty()) {
        Inputs += QStringLiteral(" -i ") + ShellWord(ArgumentPath(Job.Wav));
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

} // namespace

QString FfmpegCommandText(const EncodeJob& Job, const QString& ScriptName) {
    CheckFrameSize(Job);
    CheckVideoBitrate(Job);
    const SourceInfo& Source = Job.Source;
    const bool Title = Source.Kind == SourceKind::DvdTitle;
    const QStringList Files = Title ? QStringList() : VideoFiles(Source);
    if (!Job.Wav.isEmpty() && Job.Bitrate.AudioKbps <= 0)
        throw KadrelError(QStringLiteral("No audio bitrate is chosen to encode the WAV track at"));

    // A disc title's cells, or several files, reach ffmpeg as one stream through a pipe.
    const bool Joined = Title || Files.size() > 1;
    const QString Pipe = Joined ? QStringLiteral("video | ") : QString();
    const QString Input = Joined ? QStringLiteral("pipe:0") : ShellWord(ArgumentPath(Files[0]));
    // Soft-telecined film comes out of the decoder as its own pictures, each shown a field
    // longer or not: written at the film's rate, each is one frame.
    QStringList Rate;
    if (OutputRate(Job).isValid())
        Rate << QStringLiteral("-r") << OutputRate(Job).rateText();
    const QStringList Video{
        ShellWords({QStringLiteral("-map"), QStringLiteral("0:%1v:0").arg(ProgramPart(Source)),
                    QStringLiteral("-vf"), VideoFilter(Job)}),
        ShellWords(
            Rate << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
                 << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-vtag")
                 << QStringLiteral("XVID") << QStringLiteral("-mbd") << QStringLiteral("rd")
                 << QStringLiteral("-flags") << QStringLiteral("+mv4+aic") << QStringLiteral("-b:v")
                 << QStringLiteral("%1k").arg(Job.Bitrate.VideoKbps))};
    const QString Command = QStringLiteral("ffmpeg -nostdin -hide_banner -i ");
    QString Inputs = Input;
    const QString Audio = ShellWords(AudioWords(Job, Inputs));

    QString Text =
        ShellScriptHead(Purpose(Job.Bitrate),
                        VideoBeside(ScriptName, QStringLiteral("ffmpeg"), QStringLiteral("avi")));
    Text += QStringLiteral("\n# The first pass's statistics go to a folder of their own.\n"
                           "log=$(mktemp -d)\n"
                           "trap 'rm -rf -- \"$log\"' EXIT\n");
    // The shell tells only ffmpeg's status: a reader that fails (a file that
    // cannot be read, a title the disc cannot give) leaves a mark, and the
    // script stops after the pass, without a cut-short video.
    const QString Unread = QStringLiteral(": >\"$log/unread\"");
    const QString Checked =
        Joined ? QStringLiteral("[ ! -e \"$log/unread\" ] || { rm -f -- \"$out\"; exit 1; }\n")
               : QString();
    if (Title)
        Text += QStringLiteral("\n# Kadrel reads the title's cells from the disc in playing "
                               "order, and no other title's.\n") +
                VideoFunction(TitleStreamWords(Source), Unread);
    else if (Joined)
        Text += QStringLiteral("\n# The source's files play one after the other.\n") +
                JoinedVideoFunction(Files, Unread);
    Text += QLatin1Char('\n') + Pipe +
            CommandLines(QStringList{Command + Input} + Video +
                         QStringList{QStringLiteral("-pass 1 -passlogfile \"$log/pass\" -an "
                                                    "-f avi -y /dev/null")}) +
            Checked;
    Text += Pipe +
            CommandLines(QStringList{Command + Inputs} + Video +
                         QStringList{QStringLiteral("-pass 2 -passlogfile \"$log/pass\""), Audio,
                                     QStringLiteral("-f avi -n \"$out\"")}) +
            Checked;
    return Text;
}
