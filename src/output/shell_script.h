#pragma once

#include "output/encode_plan.h"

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

// Plan as a script that writes Output: the head above, a private folder
// beside the output for the plan's {work} files (removed when the script
// ends), and each step as a command. A step's reader runs in a function
// "video" piped into the step's command; a POSIX shell tells only the last
// status of a pipe, so a failing reader leaves a mark the script checks
// after the step, removing the output and stopping.
QString PlanScript(const EncodePlan& Plan, const QString& Comment, const QString& Output);

// One command written over several lines: Parts (each already quoted
// words) joined by a backslash, a line break and an indent.
QString CommandLines(const QStringList& Parts);
