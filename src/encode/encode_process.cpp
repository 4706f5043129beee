/*
 * Helpers for the encode's child processes: locating a program, starting it in the work folder in
 * a process group of its own, and judging and describing how it ended. EndedWell and EndOf read
 * the same QProcess state in the same order: a failed start first, then the exit status, then the
 * exit code.
 */
#include "encode/encode_process.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

QString FoundProgram(const QString& Program) {
    // An absolute path is only checked for being executable, never searched.
    if (QFileInfo(Program).isAbsolute())
        return QFileInfo(Program).isExecutable() ? Program : QString();
    return QStandardPaths::findExecutable(Program);
}

QString EndOf(const QProcess& Process, const QString& Program) {
    const QString Name = QFileInfo(Program).fileName();
    if (Process.error() == QProcess::FailedToStart)
        return QStringLiteral("\"%1\" could not be started: %2").arg(Name, Process.errorString());
    if (Process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("\"%1\" crashed").arg(Name);
    return QStringLiteral("\"%1\" failed with exit status %2").arg(Name).arg(Process.exitCode());
}

QProcess* NewProcess(QObject* Parent, const QString& Folder) {
    auto* Process = new QProcess(Parent);
    Process->setWorkingDirectory(Folder);
    // Runs in the child before the program starts: setpgid(0, 0) makes it the leader of a new
    // group, apart from the terminal's foreground group.
    Process->setChildProcessModifier([] { ::setpgid(0, 0); });
    return Process;
}

bool EndedWell(const QProcess& Process) {
    return Process.error() != QProcess::FailedToStart &&
           Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
}

QString WithLines(const QString& Message, const QStringList& Lines) {
    if (Lines.isEmpty())
        return Message;
    return Message + QStringLiteral("; its last messages:\n") + Lines.join(QLatin1Char('\n'));
}
