/*
 * Parses the progress the encoders print and formats progress, size and time for display.
 * FfmpegProgressReader gathers ffmpeg's key=value lines into one PassProgress and hands it out at
 * each "progress" line, while HandBrakeProgress reads each "Encoding:" line on its own.
 * LineSplitter cuts raw output into lines across chunk boundaries, LastLines keeps the last few
 * for a failure's message, and the text helpers share TimeLeftText's m:ss or h:mm:ss form.
 */
#include "encode/encode_progress.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// Fields build up in Current over a block of lines; only the "progress" line that closes a block
// returns it. Without the pass's length (Seconds 0) Fraction and SecondsLeft stay as they were or
// unknown.
std::optional<PassProgress> FfmpegProgressReader::line(const QString& Line) {
    const qsizetype Equals = Line.indexOf(QLatin1Char('='));
    if (Equals < 0)
        return std::nullopt;
    const QString Key = Line.left(Equals).trimmed();
    const QString Value = Line.mid(Equals + 1).trimmed();
    bool Ok = false;
    if (Key == QLatin1String("out_time_us")) {
        // "N/A" before the first frame is written.
        const double Done = Value.toDouble(&Ok) / 1e6;
        if (Ok && Seconds > 0)
            Current.Fraction = std::clamp(Done / Seconds, 0.0, 1.0);
    } else if (Key == QLatin1String("fps")) {
        const double Fps = Value.toDouble(&Ok);
        Current.Fps = Ok ? Fps : 0;
    } else if (Key == QLatin1String("speed")) {
        // "2.5x": the pass runs at 2.5 times the film's speed.
        const double Speed = QString(Value).remove(QLatin1Char('x')).toDouble(&Ok);
        // From the Fraction last read: half of 5400 s done at "2.5x" leaves 2700 / 2.5 = 1080 s.
        Current.SecondsLeft =
            Ok && Speed > 0 && Seconds > 0 ? (1 - Current.Fraction) * Seconds / Speed : -1;
    } else if (Key == QLatin1String("progress")) {
        // At "end" the pass counts as complete, whatever out_time last said.
        Current.Ended = Value == QLatin1String("end");
        if (Current.Ended) {
            Current.Fraction = 1;
            Current.SecondsLeft = 0;
        }
        return Current;
    }
    return std::nullopt;
}

std::optional<PassProgress> HandBrakeProgress(const QString& Line) {
    // Matches anywhere in a line such as "Encoding: task 1 of 2, 45.67 % (30.1 fps, avg 28.3 fps,
    // ETA 00h12m05s)"; the bracketed part may be absent.
    static const QRegularExpression Encoding(
        QStringLiteral("Encoding: task (\\d+) of (\\d+), (\\d+(?:\\.\\d+)?) %"
                       "(?: \\((\\d+(?:\\.\\d+)?) fps, avg [\\d.]+ fps, "
                       "ETA (\\d+)h(\\d+)m(\\d+)s\\))?"));
    const QRegularExpressionMatch Match = Encoding.match(Line);
    if (!Match.hasMatch())
        return std::nullopt;
    PassProgress Progress;
    Progress.Pass = Match.captured(1).toInt();
    // Passes never falls below Pass.
    Progress.Passes = std::max(Progress.Pass, Match.captured(2).toInt());
    Progress.Fraction = std::clamp(Match.captured(3).toDouble() / 100, 0.0, 1.0);
    if (Match.hasCaptured(4)) {
        Progress.Fps = Match.captured(4).toDouble();
        // ETA 00h12m05s gives 725 s; without the bracket, Fps and SecondsLeft keep PassProgress's
        // defaults.
        Progress.SecondsLeft = Match.captured(5).toInt() * 3600 + Match.captured(6).toInt() * 60 +
                               Match.captured(7).toInt();
    }
    return Progress;
}

QStringList LineSplitter::feed(const QByteArray& Chunk) {
    Pending += Chunk;
    QStringList Lines;
    qsizetype Start = 0;
    // Both \n and \r end a line, and an empty stretch between separators gives no line, so "\r\n"
    // yields one line. The unterminated tail stays in Pending for the next chunk, so a line is
    // decoded only when whole.
    for (qsizetype I = 0; I < Pending.size(); ++I) {
        if (Pending[I] != '\n' && Pending[I] != '\r')
            continue;
        if (I > Start)
            Lines << QString::fromUtf8(Pending.mid(Start, I - Start));
        Start = I + 1;
    }
    Pending.remove(0, Start);
    return Lines;
}

QStringList LineSplitter::rest() {
    QStringList Lines;
    // For a last line the program ended without a newline.
    if (!Pending.isEmpty())
        Lines << QString::fromUtf8(Pending);
    Pending.clear();
    return Lines;
}

void LastLines::add(const QString& Line) {
    // Blank lines are dropped; beyond Count the oldest goes.
    if (Line.trimmed().isEmpty())
        return;
    Kept << Line;
    if (Kept.size() > Count)
        Kept.removeFirst();
}

QString PackageOf(const QString& Program) {
    const QString Name = QFileInfo(Program).fileName();
    if (Name == QLatin1String("ffmpeg") || Name == QLatin1String("ffprobe"))
        return QStringLiteral("ffmpeg");
    if (Name == QLatin1String("HandBrakeCLI"))
        return QStringLiteral("handbrake-cli");
    return {};
}

QString MissingProgramMessage(const QString& Program) {
    const QString Package = PackageOf(Program);
    if (Package.isEmpty())
        return QStringLiteral("The program \"%1\" was not found").arg(Program);
    return QStringLiteral("The program \"%1\" was not found: install the package \"%2\" "
                          "(sudo apt install %2)")
        .arg(QFileInfo(Program).fileName(), Package);
}

bool SaysDiskFull(const QString& Line) {
    // The system's message in any case, or the errno name as some programs print it.
    return Line.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
           Line.contains(QLatin1String("ENOSPC"));
}

namespace {

constexpr double BytesPerMB = 1024.0 * 1024.0;

// Two decimals below 10 MB, one above: 3.456 gives "3.46", 712.34 gives "712.3".
QString MBText(double MB) {
    return QString::number(MB, 'f', MB < 10 ? 2 : 1);
}

} // namespace

double SizeDeviation(std::int64_t Bytes, double TargetMB) {
    // Signed percent: 735 MB against 700 MB gives +5. TargetMB must not be 0; SizeAgainstTarget
    // checks it first.
    return (Bytes / BytesPerMB - TargetMB) / TargetMB * 100;
}

QString SizeAgainstTarget(std::int64_t Bytes, double TargetMB) {
    const QString Size = MBText(Bytes / BytesPerMB) + QStringLiteral(" MB");
    if (TargetMB <= 0)
        return Size;
    const double Deviation = SizeDeviation(Bytes, TargetMB);
    // 'g' with 10 digits prints a target of 700 as "700", without trailing zeros.
    return QStringLiteral("%1, %2 % %3 the target of %4 MB")
        .arg(Size, QString::number(std::abs(Deviation), 'f', 1),
             Deviation >= 0 ? QStringLiteral("over") : QStringLiteral("under"),
             QString::number(TargetMB, 'g', 10));
}

QString TimeLeftText(double Seconds) {
    if (Seconds < 0)
        return {};
    // Rounded to the second: 59.6 gives "1:00", 3725 gives "1:02:05"; below 0 means unknown and
    // gives empty text.
    const long long Whole = static_cast<long long>(Seconds + 0.5);
    const long long Hours = Whole / 3600, Minutes = Whole / 60 % 60, Rest = Whole % 60;
    const QString MinSec = QStringLiteral("%1:%2").arg(Minutes).arg(Rest, 2, 10, QLatin1Char('0'));
    if (Hours == 0)
        return MinSec;
    return QStringLiteral("%1:%2:%3")
        .arg(Hours)
        .arg(Minutes, 2, 10, QLatin1Char('0'))
        .arg(Rest, 2, 10, QLatin1Char('0'));
}

QString ProgressText(const EncodeProgress& Progress) {
    QString Text = Progress.Purpose;
    // Pass 0: no pass runs, so only the purpose shows.
    if (Progress.Pass == 0)
        return Text;
    // "Purpose: 45.7 %, 30.1 fps, 12:05 left"; fps and time left are left out where 0 or negative.
    Text += QStringLiteral(": %1 %").arg(Progress.StepFraction * 100, 0, 'f', 1);
    if (Progress.Fps > 0)
        Text += QStringLiteral(", %1 fps").arg(Progress.Fps, 0, 'f', 1);
    if (Progress.SecondsLeft >= 0)
        Text += QStringLiteral(", %1 left").arg(TimeLeftText(Progress.SecondsLeft));
    return Text;
}
