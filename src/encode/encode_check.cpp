/*
 * Reads a finished encode's running time with ffprobe and sets it against the source's in one line
 * of text. ProbeSeconds gives -1 on any failure instead of throwing.
 */
#include "encode/encode_check.h"

#include "encode/encode_progress.h"

#include <QProcess>
#include <QStandardPaths>

#include <cmath>

double ProbeSeconds(const QString& Path) {
    const QString Probe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (Probe.isEmpty())
        return -1;
    QProcess Process;
    // "file:" keeps a name that looks like a protocol or an option a file name.
    Process.start(Probe,
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("format=duration"), QStringLiteral("-of"),
                   QStringLiteral("default=nw=1:nk=1"), QStringLiteral("file:") + Path});
    Process.closeWriteChannel();
    // Waits at most 30 s; a hung or failed ffprobe is killed and reaped before giving -1.
    if (!Process.waitForFinished(30000) || Process.exitCode() != 0) {
        Process.kill();
        Process.waitForFinished();
        return -1;
    }
    bool Ok = false;
    // With nw=1:nk=1 the output is the bare number, e.g. "5398.04"; anything that is not a number
    // gives -1.
    const double Seconds = Process.readAllStandardOutput().trimmed().toDouble(&Ok);
    return Ok ? Seconds : -1;
}

QString DurationAgainstSource(double Seconds, double SourceSeconds) {
    QString Text = QStringLiteral("running time ") + TimeLeftText(Seconds);
    // Rounded to whole seconds: 5398.4 against 5400 gives -2, "2 s shorter". Under half a second
    // rounds to 0 and is left out, as is any difference where the source's time is 0 or less.
    const long long Difference = std::llround(Seconds - SourceSeconds);
    if (SourceSeconds <= 0 || Difference == 0)
        return Text;
    return Text + QStringLiteral(", %1 s %2 than the source's %3")
                      .arg(std::llabs(Difference))
                      .arg(Difference < 0 ? QStringLiteral("shorter") : QStringLiteral("longer"),
                           TimeLeftText(SourceSeconds));
}
