#pragma once

#include <QString>
#include <QStringList>

// Kadrel's command line. main() asks first whether the arguments name a
// command (or ask for help or the version); those run here without a window
// or a display. Everything else starts the windows, with a file to open or
// without.

// True when the arguments (as main() receives them, the program first) name
// a command or ask for help or the version.
bool WantsCommandLine(int argc, char* argv[]);

// Runs the command and returns the exit status: 0 done, 1 the source or job
// cannot be done, 2 wrong usage. Creates the application object itself.
int RunCommandLine(int argc, char* argv[]);

// What the windows start with: the file to open in the crop window (its full
// path), or none.
// ExitStatus is 2, the message printed, when the arguments are wrong.
struct WindowStart {
    QString File;
    int ExitStatus = 0;
};
// Reads the arguments left once the window toolkit has taken its own
// (QApplication::arguments(), the program first): none, or one FILE.
WindowStart ParseWindowArguments(const QStringList& Arguments);
