/*
 * Runs one encode plan's steps in order as child processes, writing to a uniquely named partial
 * file beside the output and renaming it into place at the end. start() only stores the plan and
 * leaves begin() to the event loop; begin checks the target, finds every program and reserves the
 * names, then startStep launches each step's command, optionally fed by a reader process piped
 * into it. Both streams are split into lines, parsed for progress and kept for failure messages;
 * stepEnded runs once a step's processes have ended and moves on to the next step, to complete or
 * to fail. complete may run the last step once more at a corrected rate, and finish stops
 * processes, removes leftovers and emits finished at most once per start.
 */
#include "encode/encode_runner.h"

#include "encode/encode_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

// What one step's programs have said so far.
struct EncodeRunner::StepRun {
    // The ffmpeg reader gets the source's running time to turn its reported position into a
    // fraction of the pass.
    explicit StepRun(double Seconds) : Ffmpeg(Seconds) {}
    LineSplitter Out, Err, ReaderErr;
    LastLines Lines, ReaderLines;
    FfmpegProgressReader Ffmpeg;
    // ReaderDone starts true, so a step without a reader ends as soon as its command ends;
    // startStep sets it false when there is a reader.
    bool CommandDone = false, ReaderDone = true;
    // Set by any error line that tells of a full disk; stepEnded reports it ahead of any exit
    // status.
    bool DiskFull = false;
};

EncodeRunner::EncodeRunner(QObject* Parent) : QObject(Parent) {}

EncodeRunner::~EncodeRunner() {
    // Destroying a runner mid-encode kills its programs and removes the partial file and work
    // folder without emitting finished.
    if (!Running)
        return;
    stopProcesses();
    QFile::remove(Partial);
    Work.reset();
}

void EncodeRunner::start(const EncodePlan& NewPlan, const QString& NewOutput) {
    Plan = NewPlan;
    Output = QFileInfo(NewOutput).absoluteFilePath();
    // Running is set at once, so a cancel() before begin() runs finishes the encode and begin()
    // then returns without starting anything.
    Running = true;
    // Even a refusal reaches the caller from the event loop, after it has
    // connected and entered it.
    QTimer::singleShot(0, this, &EncodeRunner::begin);
}

void EncodeRunner::begin() {
    if (!Running)
        return;
    const QString Refusal = checkUpFront();
    if (!Refusal.isEmpty()) {
        fail(Refusal);
        return;
    }
    Step = 0;
    PassesBefore = 0;
    // The rate starts at the plan's own and changes only when the last step is run again.
    RateKbps = Plan.RateKbps;
    RanAgain = false;
    startStep();
}

QString EncodeRunner::checkUpFront() {
    if (Plan.Steps.isEmpty())
        return QStringLiteral("The encode has no steps to run");
    const QFileInfo Target(Output);
    // QFileInfo::exists follows a symbolic link, so a link to nothing is caught by isSymLink
    // instead.
    if (Target.exists() || Target.isSymLink())
        return QStringLiteral("\"%1\" already exists: choose another name or remove it first")
            .arg(Output);
    if (!Target.dir().exists())
        return QStringLiteral("The folder \"%1\" does not exist").arg(Target.absolutePath());
    CommandPaths.clear();
    ReaderPaths.clear();
    TotalPasses = 0;
    // Every step's programs are found before anything runs, so a missing program fails the encode
    // before any file is written; TotalPasses counts only steps that report progress.
    for (const PlanStep& PlanStep : Plan.Steps) {
        const QString Found = FoundProgram(PlanStep.Command.Program);
        if (Found.isEmpty())
            return MissingProgramMessage(PlanStep.Command.Program);
        CommandPaths << Found;
        QString FoundReader;
        if (PlanStep.Reader) {
            FoundReader = FoundProgram(PlanStep.Reader->Program);
            if (FoundReader.isEmpty())
                return MissingProgramMessage(PlanStep.Reader->Program);
        }
        ReaderPaths << FoundReader;
        if (PlanStep.Progress != PlanProgress::None)
            TotalPasses += PlanStep.Passes;
    }
    // The work folder and the temporary output lie beside the output, on its
    // disk, so the finished file is renamed into place rather than copied.
    Work = std::make_unique<QTemporaryDir>(Output + QStringLiteral(".kadrel-work-XXXXXX"));
    // Example: output "film.mkv" with no plan extension gives a partial name like
    // "film.mkv.kadrel-partial-" plus six random characters and ".mkv".
    const QString Extension = Plan.Extension.isEmpty() ? Target.suffix() : Plan.Extension;
    QTemporaryFile Reserved(Output + QStringLiteral(".kadrel-partial-XXXXXX") +
                            (Extension.isEmpty() ? QString() : QLatin1Char('.') + Extension));
    if (!Work->isValid() || !Reserved.open())
        return QStringLiteral("Cannot write in the folder \"%1\": %2")
            .arg(Target.absolutePath(),
                 Work->isValid() ? Reserved.errorString() : Work->errorString());
    // A unique name, not a file: the encoder is told never to replace one.
    Partial = Reserved.fileName();
    // Only the name is kept; the file itself is removed so the encoder creates it.
    Reserved.remove();
    return checkFreeSpace();
}

// Before each step: a disk with less room than the target asks for stops
// the encode before it starts writing.
QString EncodeRunner::checkFreeSpace() const {
    // Without a target nothing is checked. Example: a target of 700 MB needs 735 MB free; a disk
    // Qt cannot read is not refused.
    if (Plan.TargetMB <= 0)
        return {};
    const QStorageInfo Disk(QFileInfo(Output).absolutePath());
    const double FreeMB = Disk.bytesAvailable() / (1024.0 * 1024.0);
    // A few per cent over the target, for the container and the encoder's own deviation.
    const double NeededMB = Plan.TargetMB * 1.05;
    if (!Disk.isValid() || FreeMB >= NeededMB)
        return {};
    return QStringLiteral("Only %1 MB are free on the disk of \"%2\"; the encode needs about %3 MB")
        .arg(QString::number(FreeMB, 'f', 1), QFileInfo(Output).absolutePath(),
             QString::number(NeededMB, 'f', 1));
}

void EncodeRunner::startStep() {
    // Checked before every step, a run of the last step again included.
    const QString Space = checkFreeSpace();
    if (!Space.isEmpty()) {
        fail(Space);
        return;
    }
    const PlanStep& Current = Plan.Steps[Step];
    // A fresh StepRun per step, so partial lines, kept messages and the ffmpeg report never carry
    // over from the step before.
    Run = std::make_unique<StepRun>(Plan.Seconds);
    ClockPass = 0;
    // The partial file, the work folder and the current rate replace their placeholders in every
    // argument, including the reader's and the standard output file's.
    const PlanPlaces Places{Partial, Work->path(), RateKbps};
    const auto Fill = [&Places](const QStringList& Arguments) {
        QStringList Filled;
        for (const QString& Argument : Arguments)
            Filled << FillPlaces(Argument, Places);
        return Filled;
    };
    QStringList Arguments = Fill(Current.Command.Arguments);
    // Progress is read from standard output only when it is not sent to a file; only then are
    // ffmpeg's progress options put in front, with -nostats to turn off its usual status line.
    const bool ReadsProgress = Current.StandardOutput.isEmpty();
    if (Current.Progress == PlanProgress::Ffmpeg && ReadsProgress)
        Arguments = QStringList{QStringLiteral("-progress"), QStringLiteral("pipe:1"),
                                QStringLiteral("-nostats")} +
                    Arguments;

    Command = NewProcess(this, Work->path());
    if (!ReadsProgress)
        Command->setStandardOutputFile(FillPlaces(Current.StandardOutput, Places));
    connect(Command, &QProcess::readyReadStandardOutput, this, &EncodeRunner::readOutput);
    connect(Command, &QProcess::readyReadStandardError, this,
            [this] { readError(Command, false); });
    // A step ends only when both its command and its reader have ended; whichever ends second
    // calls stepEnded.
    const auto CommandEnded = [this] {
        Run->CommandDone = true;
        // A failed encoder leaves its reader nobody to write to.
        if (Reader && !EndedWell(*Command))
            Reader->kill();
        if (Run->ReaderDone)
            stepEnded();
    };
    connect(Command, &QProcess::finished, this, CommandEnded);
    // A program that fails to start emits no finished signal, so that error alone counts as its
    // end here.
    connect(Command, &QProcess::errorOccurred, this, [CommandEnded](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart)
            CommandEnded();
    });

    // Example: on a second run at 1450 kbit/s, "Pass 2 of 2" shows as "Pass 2 of 2, again at 1450
    // kbit/s".
    Purpose = RanAgain ? QStringLiteral("%1, again at %2 kbit/s").arg(Current.Purpose).arg(RateKbps)
                       : Current.Purpose;
    QString Line = QStringLiteral("%1: %2").arg(Purpose, CommandPaths[Step]);
    if (Current.Reader) {
        Run->ReaderDone = false;
        Reader = NewProcess(this, Work->path());
        // The reader's standard output becomes the command's standard input; this is set before
        // either process starts.
        Reader->setStandardOutputProcess(Command);
        connect(Reader, &QProcess::readyReadStandardError, this,
                [this] { readError(Reader, true); });
        const auto ReaderEnded = [this] {
            Run->ReaderDone = true;
            if (Run->CommandDone)
                stepEnded();
        };
        connect(Reader, &QProcess::finished, this, ReaderEnded);
        connect(Reader, &QProcess::errorOccurred, this,
                [ReaderEnded](QProcess::ProcessError Error) {
                    if (Error == QProcess::FailedToStart)
                        ReaderEnded();
                });
        Line = QStringLiteral("%1: %2 | %3").arg(Purpose, ReaderPaths[Step], CommandPaths[Step]);
    }
    emit logLine(Line);
    EncodeProgress Started;
    Started.Step = Step;
    Started.Steps = int(Plan.Steps.size());
    Started.Purpose = Purpose;
    // Example: one pass done of three before this step gives 0.333.
    Started.JobFraction = TotalPasses > 0 ? double(PassesBefore) / TotalPasses : 0;
    emit progress(Started);

    Command->start(CommandPaths[Step], Arguments);
    if (Reader) {
        Reader->start(ReaderPaths[Step], Fill(Current.Reader->Arguments));
        // The encoder reads the reader's output only; nothing is typed into the reader.
        Reader->closeWriteChannel();
    } else {
        // Without a reader, the encoder's input is closed at once, so it sees end of input rather
        // than waiting.
        Command->closeWriteChannel();
    }
}

void EncodeRunner::readError(QProcess* Process, bool FromReader) {
    LineSplitter& Splitter = FromReader ? Run->ReaderErr : Run->Err;
    // Each error line is logged, kept for a failure message and checked for a full disk.
    for (const QString& Line : Splitter.feed(Process->readAllStandardError())) {
        emit logLine(Line);
        (FromReader ? Run->ReaderLines : Run->Lines).add(Line);
        if (SaysDiskFull(Line))
            Run->DiskFull = true;
        // HandBrake's counter goes to standard output, but read it where it comes.
        if (!FromReader && Plan.Steps[Step].Progress == PlanProgress::HandBrake)
            if (const auto Pass = HandBrakeProgress(Line))
                report(*Pass);
    }
}

void EncodeRunner::readOutput() {
    const PlanProgress Kind = Plan.Steps[Step].Progress;
    // Lines of a step whose progress kind is none are read and dropped.
    for (const QString& Line : Run->Out.feed(Command->readAllStandardOutput())) {
        std::optional<PassProgress> Pass;
        if (Kind == PlanProgress::Ffmpeg)
            Pass = Run->Ffmpeg.line(Line);
        else if (Kind == PlanProgress::HandBrake)
            Pass = HandBrakeProgress(Line);
        if (Pass)
            report(*Pass);
    }
}

// The pass's report as the whole job's: passes count alike, and the time
// left is the pass's own plus as long again for every pass still to come.
void EncodeRunner::report(const PassProgress& Pass) {
    // A new pass number restarts PassClock, so Elapsed covers only the running pass.
    if (ClockPass != Pass.Pass) {
        ClockPass = Pass.Pass;
        PassClock.start();
    }
    EncodeProgress Progress;
    Progress.Step = Step;
    Progress.Steps = int(Plan.Steps.size());
    Progress.Purpose = Purpose;
    Progress.Passes = TotalPasses;
    // The minimum keeps the job's pass number within the plan's count should an encoder report
    // more passes.
    Progress.Pass = std::min(PassesBefore + Pass.Pass, TotalPasses);
    Progress.StepFraction = Pass.Fraction;
    Progress.JobFraction =
        TotalPasses > 0 ? (Progress.Pass - 1 + Pass.Fraction) / TotalPasses : Pass.Fraction;
    Progress.Fps = Pass.Fps;
    const double Elapsed = PassClock.elapsed() / 1000.0;
    double PassLeft = Pass.SecondsLeft;
    // Estimated only from 1 % on. Example: 30 s at 0.25 gives 90 s left; with one pass still to
    // come the job has 90 + (30 + 90) = 210 s left.
    if (PassLeft < 0 && Pass.Fraction >= 0.01)
        PassLeft = Elapsed / Pass.Fraction * (1 - Pass.Fraction);
    if (PassLeft >= 0)
        Progress.SecondsLeft = PassLeft + (TotalPasses - Progress.Pass) * (Elapsed + PassLeft);
    emit progress(Progress);
}

void EncodeRunner::stepEnded() {
    // Text left without a line end is read now: ffmpeg's last report and the last error lines.
    for (const QString& Line : Run->Out.rest())
        if (Plan.Steps[Step].Progress == PlanProgress::Ffmpeg)
            Run->Ffmpeg.line(Line);
    for (const QString& Line : Run->Err.rest()) {
        emit logLine(Line);
        Run->Lines.add(Line);
        Run->DiskFull = Run->DiskFull || SaysDiskFull(Line);
    }
    const bool CommandOk = EndedWell(*Command);
    const bool ReaderOk = !Reader || EndedWell(*Reader);
    QString Failure;
    // A full disk is reported first, then the command's failure, then the reader's, each with the
    // last lines of the program concerned.
    if (Run->DiskFull)
        Failure = WithLines(QStringLiteral("The disk of \"%1\" is full: the encode stopped")
                                .arg(QFileInfo(Output).absolutePath()),
                            Run->Lines.lines());
    else if (!CommandOk)
        Failure = WithLines(EndOf(*Command, CommandPaths[Step]), Run->Lines.lines());
    else if (!ReaderOk)
        Failure = WithLines(EndOf(*Reader, ReaderPaths[Step]), Run->ReaderLines.lines());
    // deleteLater, since this runs from within the processes' own signals.
    Command->deleteLater();
    Command = nullptr;
    if (Reader)
        Reader->deleteLater();
    Reader = nullptr;
    if (!Failure.isEmpty()) {
        fail(Purpose + QStringLiteral(": ") + Failure);
        return;
    }
    if (Plan.Steps[Step].Progress != PlanProgress::None)
        PassesBefore += Plan.Steps[Step].Passes;
    // A run of the last step again comes back here with Step at the last index, so it ends in
    // complete() once more.
    if (++Step < Plan.Steps.size())
        startStep();
    else
        complete();
}

void EncodeRunner::complete() {
    // A missing partial file also gives 0.
    const std::int64_t Bytes = QFileInfo(Partial).size();
    if (Bytes == 0) {
        fail(QStringLiteral("The encoder ended without writing the output"));
        return;
    }
    // RanAgain makes the corrected run happen at most once; a second miss is accepted as it is.
    if (const int Kbps = RanAgain ? 0 : CorrectedKbps(Plan, Bytes); Kbps > 0) {
        runLastStepAgain(Kbps, Bytes);
        return;
    }
    // QFile::rename never replaces a file that appeared meanwhile.
    QFile Written(Partial);
    if (!Written.rename(Output)) {
        fail(QStringLiteral("The finished encode could not be named \"%1\": %2")
                 .arg(Output, Written.errorString()));
        return;
    }
    Partial.clear();
    finish(EncodeState::Done, SizeAgainstTarget(Bytes, Plan.TargetMB), Bytes);
}

// The output missed its target: the last step writes it again, once, at the
// corrected rate.
void EncodeRunner::runLastStepAgain(int Kbps, std::int64_t Bytes) {
    emit logLine(QStringLiteral("%1: the last pass runs again at %2 kbit/s")
                     .arg(SizeAgainstTarget(Bytes, Plan.TargetMB))
                     .arg(Kbps));
    QFile::remove(Partial);
    RateKbps = Kbps;
    RanAgain = true;
    // Pass numbers keep climbing: a plan of one two-pass step goes from two passes to four, and
    // the second run reports "3 of 4" and "4 of 4".
    Step = int(Plan.Steps.size()) - 1;
    TotalPasses += Plan.Steps[Step].Passes;
    PassesBefore = TotalPasses - Plan.Steps[Step].Passes;
    startStep();
}

void EncodeRunner::fail(const QString& Message) {
    finish(EncodeState::Failed, Message);
}

void EncodeRunner::cancel() {
    if (Running)
        finish(EncodeState::Cancelled, QStringLiteral("Cancelled"));
}

void EncodeRunner::finish(EncodeState State, const QString& Message, std::int64_t Bytes) {
    // Only the first end of a run is reported; later calls, such as a cancel after a failure, do
    // nothing.
    if (!Running)
        return;
    stopProcesses();
    // complete() clears Partial after the rename, so the finished file is not removed here.
    if (!Partial.isEmpty())
        QFile::remove(Partial);
    Partial.clear();
    Work.reset();
    Run.reset();
    Running = false;
    emit logLine(Message);
    emit finished({State, Message, Bytes});
}

// Kills the programs still running and waits for them to go, so nothing
// writes into the files removed next.
void EncodeRunner::stopProcesses() {
    for (QProcess* Process : {Reader, Command}) {
        if (!Process)
            continue;
        // Disconnected first, so a killed process's finished signal cannot call stepEnded while
        // the encode is being ended.
        Process->disconnect(this);
        if (Process->state() != QProcess::NotRunning) {
            Process->kill();
            // Waits up to 10 seconds for each program to go.
            Process->waitForFinished(10000);
        }
        Process->deleteLater();
    }
    Reader = Command = nullptr;
}
