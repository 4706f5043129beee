#include "app/window_set.h"
#include "cli/command_line.h"

#include <QApplication>

// A command (or a request for help or the version) runs without a window or
// a display; anything else starts the windows, with a file to open or none.
int main(int argc, char* argv[]) {
    if (WantsCommandLine(argc, argv))
        return RunCommandLine(argc, argv);
    QApplication Application(argc, argv);
    const WindowStart Start = ParseWindowArguments(QApplication::arguments());
    if (Start.ExitStatus != 0)
        return Start.ExitStatus;
    CreateWindowSet();
    ShowWindows(Start.File);
    const int Result = QApplication::exec();
    DestroyWindowSet();
    return Result;
}
