#pragma once

#include "encode/encode_progress.h"
#include "output/encode_plan.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

// Runs an encode plan: each step's programs as child processes with their
// arguments as lists (no shell), the reader's output piped into the
// encoder. The encode writes under a temporary name beside the output and
// into a private work folder; the output gets its name only when every step
// succeeded, and whatever else happens the temporary file and the folder
// are removed. An existing output is never replaced.
class EncodeRunner : public QObject {
    Q_OBJECT
public:
    explicit EncodeRunner(QObject* Parent = nullptr);
    // A running encode is stopped and its files removed.
    ~EncodeRunner() override;

    // Starts Plan writing Output (made absolute). Every outcome, a refusal up
    // front included, arrives by finished() from the event loop.
    void start(const EncodePlan& Plan, const QString& Output);
    // Stops the programs and removes what they wrote; finished() tells Cancelled.
    void cancel();
    bool running() const { return Running; }

signals:
    void progress(const EncodeProgress& Progress);
    // Every line the programs write on their standard error, and one line
    // naming each step's commands: the job's log.
    void logLine(const QString& Line);
    void finished(const EncodeResult& Result);

private:
    void begin();
    void startStep();
    void stepEnded();
    void complete();
    void runLastStepAgain(int Kbps, std::int64_t Bytes);
    void fail(const QString& Message);
    void finish(EncodeState State, const QString& Message, std::int64_t Bytes = 0);
    void stopProcesses();
    void readError(QProcess* Process, bool FromReader);
    void readOutput();
    void report(const PassProgress& Pass);
    QString checkUpFront();
    QString checkFreeSpace() const;

    EncodePlan Plan;
    QString Output, Partial;
    std::unique_ptr<QTemporaryDir> Work;
    bool Running = false;
    int Step = 0;
    QString Purpose; // the running step's, as the progress names it
    int PassesBefore = 0, TotalPasses = 0;
    int RateKbps = 0;      // what {rate} stands for: the plan's, or the corrected one
    bool RanAgain = false; // the last step has run again at a corrected rate
    QStringList CommandPaths, ReaderPaths; // each step's programs as found; no reader: empty
    QProcess* Command = nullptr;
    QProcess* Reader = nullptr;
    struct StepRun;
    std::unique_ptr<StepRun> Run;
    QElapsedTimer PassClock;
    int ClockPass = 0;
};
