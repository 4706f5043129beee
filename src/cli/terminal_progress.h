#pragma once

#include "core/progress.h"

#include <QString>

#include <csignal>
#include <cstdint>
#include <functional>

// "Finding the video's running time... 42%"; without a total, the words
// alone.
QString ProgressLineText(const QString& What, long long Done, long long Total);

// How far a long scan of the command line got, for the person at the
// terminal. Once the scan has lasted half a second, one line on standard
// error that each report rewrites and that is cleared at the end; nothing at
// all when standard error is no terminal, so scripts and JSON read only
// results and messages. Ctrl+C while it lives asks the scan to stop: the
// hook says stop at its next report, and the scan raises ECancelled. A
// second Ctrl+C ends the program at once, as it would without this.
class TerminalProgress {
public:
    using Clock = std::function<int64_t()>; // milliseconds from any start

    // What names the work; Fd is the stream the line goes to, Now the clock
    // (a steady one when none is given).
    explicit TerminalProgress(QString What, int Fd = 2, Clock Now = {});
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // A report of the scan; false once Ctrl+C was pressed.
    bool report(long long Done, long long Total);
    ProgressHook hook() {
        return [this](long long Done, long long Total) { return report(Done, Total); };
    }
    // Takes the line away, so a message can be written on a clean line; the
    // next report draws it again.
    void clear();
    // Whether Ctrl+C was pressed while this lived.
    bool interrupted() const;

private:
    void write(const QByteArray& Bytes) const;

    QString What;
    int Fd;
    bool Terminal;
    Clock Now;
    int64_t Start;
    QString Shown; // the line on screen, empty for none
    struct sigaction Previous;
};
