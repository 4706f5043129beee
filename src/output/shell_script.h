#pragma once

#include <QString>
#include <QStringList>

// The parts the shell-script writers share. The scripts run under any POSIX
// shell (dash as well as bash) with errors stopping them, keep the output's
// name in the variable "out" and never replace an existing file.

// The opening of a script that writes Output: the interpreter line, Comment
// as comment lines (wrapped, a line break starting a new one), strict mode,
// "out" set to Output, and a stop with a message when a file of that name
// exists. Comment must hold no file name: a name's line break would end the
// comment.
QString ShellScriptHead(const QString& Comment, const QString& Output);

// A shell function "video" that runs the command Words (each quoted), whose standard output the
// encoding program reads; OnFailure, where given, runs when the command fails (see below).
QString VideoFunction(const QStringList& Words, const QString& OnFailure = {});

// A shell function "video" that writes Files one after the other to its
// standard output, for programs that read several files as one stream. A
// POSIX shell tells only the last status of a pipeline, so where the
// function feeds a pipe, OnFailure (a command run when a file cannot be
// read) must leave a mark the script checks after the pipe.
QString JoinedVideoFunction(const QStringList& Files, const QString& OnFailure = {});

// One command written over several lines: Parts (each already quoted
// words) joined by a backslash, a line break and an indent.
QString CommandLines(const QStringList& Parts);
