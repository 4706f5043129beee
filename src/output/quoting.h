#pragma once

#include <QString>
#include <QStringList>

// How file names reach the scripts and command lines the writers make: only
// as quoted literals of the language that reads them, so a name stays one
// name whatever characters it holds and never runs as code. A name that no
// literal can carry is refused with KadrelError before anything is written.

// Raises KadrelError for a name no file can have: one holding a NUL
// character or a broken UTF-16 sequence (which has no UTF-8 form).
void CheckName(const QString& Name);

// Name as an AviSynth string literal: in double quotes, or in triple double
// quotes (read verbatim) when it holds a double quote. Raises KadrelError for
// a name no literal can carry: a line break, three double quotes in a row,
// or a double quote at its end.
QString AvsString(const QString& Name);

// Name as a Python string literal in single quotes that reads back as
// exactly Name: backslashes, quotes and every character that is not
// printable (line breaks, tabs, controls, separators) escaped.
QString PythonString(const QString& Name);

// Word as one word of a POSIX shell command: as it is when it holds only
// characters no shell treats specially, else in single quotes, each single
// quote of it written '\''. Single quotes carry every other character as it
// is, line breaks included.
QString ShellWord(const QString& Word);
// The words joined by blanks, each through ShellWord.
QString ShellWords(const QStringList& Words);

// Path as an argument of a program that takes options: a relative path gets
// "./" in front, so a name beginning with "-" is never read as an option and
// one holding ":" never as a protocol.
QString ArgumentPath(const QString& Path);
