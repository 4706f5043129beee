#include "cli/terminal_progress.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace {

// Below this a scan passes without a word: a line that flashes up and goes
// away tells nothing.
constexpr int64_t QuietMilliseconds = 500;

// Set by the signal handler, read by the reports: all a handler may touch.
volatile std::sig_atomic_t Interrupted = 0;

void OnInterrupt(int) {
    Interrupted = 1;
}

// The line goes back to its start and erases what the last one left.
const QByteArray LineStart = QByteArrayLiteral("\r");
const QByteArray EraseToEnd = QByteArrayLiteral("\x1b[K");

TerminalProgress::Clock SteadyClock() {
    auto Timer = std::make_shared<QElapsedTimer>();
    Timer->start();
    return [Timer] { return Timer->elapsed(); };
}

} // namespace

QString ProgressLineText(const QString& What, long long Done, long long Total) {
    if (Total <= 0)
        return What + QStringLiteral("...");
    const long long Percent = std::clamp(Done, 0LL, Total) * 100 / Total;
    return QStringLiteral("%1... %2%").arg(What).arg(Percent);
}

TerminalProgress::TerminalProgress(QString What, int Fd, Clock Now)
    : What(std::move(What)), Fd(Fd), Terminal(isatty(Fd) == 1),
      Now(Now ? std::move(Now) : SteadyClock()), Start(this->Now()) {
    Interrupted = 0;
    struct sigaction Action = {};
    Action.sa_handler = OnInterrupt;
    sigemptyset(&Action.sa_mask);
    // The handler serves one Ctrl+C; the next one finds the default again.
    Action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &Action, &Previous);
}

TerminalProgress::~TerminalProgress() {
    clear();
    sigaction(SIGINT, &Previous, nullptr);
}

bool TerminalProgress::report(long long Done, long long Total) {
    if (Interrupted)
        return false;
    if (!Terminal || Now() - Start < QuietMilliseconds)
        return true;
    const QString Line = ProgressLineText(What, Done, Total);
    // Only a changed line is written: a scan reports far more often than a
    // person can read.
    if (Line != Shown) {
        write(LineStart + Line.toUtf8() + EraseToEnd);
        Shown = Line;
    }
    return true;
}

void TerminalProgress::clear() {
    if (Shown.isEmpty())
        return;
    write(LineStart + EraseToEnd);
    Shown.clear();
}

bool TerminalProgress::interrupted() const {
    return Interrupted != 0;
}

void TerminalProgress::write(const QByteArray& Bytes) const {
    // Nothing to do about a terminal that takes no more: the scan goes on.
    [[maybe_unused]] const ssize_t Written = ::write(Fd, Bytes.constData(), size_t(Bytes.size()));
}
