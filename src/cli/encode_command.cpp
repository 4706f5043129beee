/*
 * Runs an encode job inside this process and reports its progress and its end. RunEncode checks
 * the options, refuses an output that already exists, and builds the job and its plan. It then
 * runs an EncodeRunner in a local event loop until the finished signal quits that loop.
 * StopSignals sends SIGINT and SIGTERM through a pipe to a socket notifier, so the runner's cancel
 * is called from the loop and not from the handler. Progress goes to standard error as a terminal
 * line, or out as one compact JSON object per line. Any end other than done leaves by KadrelError.
 */
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/job_arguments.h"
#include "cli/output.h"
#include "core/errors.h"
#include "encode/encode_runner.h"
#include "output/script_format.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// kadrel encode: the encode kadrel script writes, run by Kadrel itself.

namespace {

// SIGINT and SIGTERM reach the event loop through a pipe: the handler only
// writes a byte, the loop cancels the encode.
int StopPipe[2] = {-1, -1};

// This runs inside the signal handler, so it only calls write, which may be called there. The
// result is dropped because a failed write cannot be handled at that point.
extern "C" void OnStopSignal(int) {
    const char Byte = 1;
    [[maybe_unused]] const auto Written = ::write(StopPipe[1], &Byte, 1);
}

// Installs the handlers for as long as it lives.
class StopSignals {
public:
    // The pipe is made before any handler is installed, so the handler never writes to the -1 that
    // StopPipe starts with.
    StopSignals() {
        if (::pipe(StopPipe) != 0)
            throw KadrelError(QStringLiteral("Cannot watch for Ctrl+C"));
        // Zero-initialised so the flags are 0; the empty mask blocks no further signals while the
        // handler runs.
        struct sigaction Action = {};
        Action.sa_handler = OnStopSignal;
        ::sigemptyset(&Action.sa_mask);
        ::sigaction(SIGINT, &Action, &OldInt);
        ::sigaction(SIGTERM, &Action, &OldTerm);
    }
    // The old handlers are restored before the pipe is closed, so no signal can arrive and write
    // to a closed descriptor.
    ~StopSignals() {
        ::sigaction(SIGINT, &OldInt, nullptr);
        ::sigaction(SIGTERM, &OldTerm, nullptr);
        ::close(StopPipe[0]);
        ::close(StopPipe[1]);
    }
    // Not copyable: a copy's destructor would restore the handlers and close the shared pipe a
    // second time.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    int reader() const { return StopPipe[0]; }

private:
    // The handlers in place before construction, which the destructor puts back.
    struct sigaction OldInt = {}, OldTerm = {};
};

// Without --format the key is ffmpeg. ParseChoice lets only ffmpeg and handbrake through before
// FormatOfKey turns the key into Format.
ScriptFormat EncoderOf(const CommandArguments& Args) {
    const QString Key = Args.isSet(QStringLiteral("format")) ? Args.value(QStringLiteral("format"))
                                                             : QStringLiteral("ffmpeg");
    ScriptFormat Format = ScriptFormat::Ffmpeg;
    FormatOfKey(ParseChoice(Key, QStringLiteral("--format"),
                            {QStringLiteral("ffmpeg"), QStringLiteral("handbrake")}),
                Format);
    return Format;
}

// Compact output keeps each object on one line, so a reader can take one event per line.
void PrintJsonLine(const QJsonObject& Object) {
    PrintOut(QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact)) +
             QLatin1Char('\n'));
}

QJsonObject ProgressJson(const EncodeProgress& Progress) {
    // The step is shown counted from 1, and the fractions are scaled to percent, so a StepFraction
    // of 0.25 becomes 25.
    return {{QStringLiteral("event"), QStringLiteral("progress")},
            {QStringLiteral("step"), Progress.Step + 1},
            {QStringLiteral("steps"), Progress.Steps},
            {QStringLiteral("purpose"), Progress.Purpose},
            {QStringLiteral("pass"), Progress.Pass},
            {QStringLiteral("passes"), Progress.Passes},
            {QStringLiteral("pass_percent"), Progress.StepFraction * 100},
            {QStringLiteral("percent"), Progress.JobFraction * 100},
            {QStringLiteral("fps"), Progress.Fps},
            {QStringLiteral("seconds_left"), Progress.SecondsLeft}};
}

QJsonObject ResultJson(const EncodeResult& Result, const QString& Output, double TargetMB) {
    // State is cast to an index into this array, so the order of its names must follow
    // EncodeState's numeric values.
    static const QString States[] = {QStringLiteral("done"), QStringLiteral("failed"),
                                     QStringLiteral("cancelled")};
    QJsonObject Object{{QStringLiteral("event"), States[int(Result.State)]},
                       {QStringLiteral("message"), Result.Message}};
    if (Result.State == EncodeState::Done) {
        Object.insert(QStringLiteral("output"), Output);
        Object.insert(QStringLiteral("bytes"), qint64(Result.Bytes));
        // target_mb and deviation_percent appear only when the plan has a target size; a TargetMB
        // of 0 or less leaves them out.
        if (TargetMB > 0) {
            Object.insert(QStringLiteral("target_mb"), TargetMB);
            Object.insert(QStringLiteral("deviation_percent"),
                          SizeDeviation(Result.Bytes, TargetMB));
        }
    }
    return Object;
}

// The progress on a terminal: one line on standard error, rewritten in place.
class TerminalLine {
public:
    // Decided once: a terminal on standard error gets a line that is rewritten in place, anything
    // else gets plain lines.
    TerminalLine() : Terminal(::isatty(STDERR_FILENO) == 1) {}
    void show(const EncodeProgress& Progress) {
        if (Terminal) {
            // \r returns to the start of the line, and \033[K clears whatever a longer earlier
            // text left after the cursor.
            std::fprintf(stderr, "\r%s\033[K", ProgressText(Progress).toUtf8().constData());
            Shown = true;
        } else if (Progress.Purpose != LastPurpose) {
            // Into a file or a pipe: a line a step, not one a report.
            std::fprintf(stderr, "%s\n", Progress.Purpose.toUtf8().constData());
        }
        LastPurpose = Progress.Purpose;
        std::fflush(stderr);
    }
    // Ends a rewritten line with a newline so the next output starts on its own line; nothing is
    // added if no line was drawn.
    void end() {
        if (Shown)
            std::fputs("\n", stderr);
        Shown = false;
    }

private:
    bool Terminal;
    bool Shown = false;
    QString LastPurpose;
};

} // namespace

void RunEncode(const CommandArguments& Args) {
    const ScriptFormat Format = EncoderOf(Args);
    // Made absolute first, so the existence check, the runner and every message name the same
    // path.
    const QString Output = QFileInfo(Args.required(QStringLiteral("output"))).absoluteFilePath();
    if (!Args.isSet(QStringLiteral("bitrate")) && !Args.isSet(QStringLiteral("size")))
        throw UsageError(QStringLiteral("an encode needs --bitrate or --size"));
    const bool Json = Args.isSet(QStringLiteral("json"));
    // Refused before the source is read, and again by the runner just before it writes.
    if (QFileInfo::exists(Output))
        throw KadrelError(
            QStringLiteral("\"%1\" already exists: choose another name or remove it first")
                .arg(Output));
    const EncodeJob Job = JobArguments(Args, Format == ScriptFormat::HandBrake);
    const EncodePlan Plan = PlanOf(Format, Job);

    // Signals is declared before the notifier that watches its read end, so the pipe exists first
    // and is closed only after the notifier is destroyed.
    StopSignals Signals;
    EncodeRunner Runner;
    QEventLoop Loop;
    QSocketNotifier Stop(Signals.reader(), QSocketNotifier::Read);
    // cancel runs from the event loop once a byte arrives, outside the signal handler.
    QObject::connect(&Stop, &QSocketNotifier::activated, &Runner, &EncodeRunner::cancel);
    TerminalLine Line;
    QObject::connect(&Runner, &EncodeRunner::progress, [&](const EncodeProgress& Progress) {
        if (Json)
            PrintJsonLine(ProgressJson(Progress));
        else
            Line.show(Progress);
    });
    EncodeResult Result;
    // Result and Loop are captured by reference. finished stores the result and quits the loop, so
    // exec returns only after the runner has ended.
    QObject::connect(&Runner, &EncodeRunner::finished, [&](const EncodeResult& Ended) {
        Result = Ended;
        Loop.quit();
    });
    Runner.start(Plan, Output);
    Loop.exec();
    // Closes the progress line before any result or error message is printed.
    Line.end();
    if (Json)
        PrintJsonLine(ResultJson(Result, Output, Plan.TargetMB));
    // Only Done returns normally; a cancelled or failed job leaves by KadrelError, whose message
    // the command line prints.
    switch (Result.State) {
    case EncodeState::Done:
        // With --json the result line has already been printed, so only the text form prints the
        // output path and message.
        if (!Json)
            PrintOut(QStringLiteral("%1: %2\n").arg(Output, Result.Message));
        return;
    case EncodeState::Cancelled:
        throw KadrelError(QStringLiteral("Cancelled: no output was written"));
    case EncodeState::Failed:
        throw KadrelError(Result.Message);
    }
}
