#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QProcess;

// The child processes of an encode: finding, starting and judging them.

// Program by the path it is run from: an absolute path as it is, a bare name
// looked up on the PATH (the encoders run in the work folder, so the current
// folder never decides). Empty when it is not there.
QString FoundProgram(const QString& Program);

// A program of the encode in a process group of its own: a Ctrl+C on the
// terminal reaches this program alone, which stops the encode as a whole
// and removes its files, rather than the encoder closing a half file.
QProcess* NewProcess(QObject* Parent, const QString& Folder);

// True where Process started and exited by itself with status 0.
bool EndedWell(const QProcess& Process);

// How a program ended, for a failure's first line.
QString EndOf(const QProcess& Process, const QString& Program);

// Message followed by the program's last lines, where it wrote any.
QString WithLines(const QString& Message, const QStringList& Lines);
