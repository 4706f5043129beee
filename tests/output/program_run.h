#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a real program to its end, as the output tests need it: what it
// wrote and how it ended.
struct ProgramRun {
    bool Finished = false; // started and ended by itself
    int Exit = -1;
    QByteArray Out, Err;
    bool Ok() const { return Finished && Exit == 0; }
};

inline ProgramRun RunProgram(const QString& Program, const QStringList& Arguments,
                             const QString& Folder = {}) {
    QProcess Process;
    if (!Folder.isEmpty())
        Process.setWorkingDirectory(Folder);
    Process.start(Program, Arguments);
    Process.closeWriteChannel();
    ProgramRun Run;
    Run.Finished = Process.waitForFinished(-1) && Process.exitStatus() == QProcess::NormalExit;
    Run.Exit = Process.exitCode();
    Run.Out = Process.readAllStandardOutput();
    Run.Err = Process.readAllStandardError();
    return Run;
}
