#include "app/window_set.h"
#include "cli/command_line.h"
#include "platform/quit_after_paint.h"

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
    // Set only by the start-up benchmark (bench/startup_bench.cpp), which times a start up to
    // the first paint.
    if (qEnvironmentVariableIsSet("KADREL_QUIT_AFTER_PAINT"))
        new QuitAfterFirstPaint(&Application);
    CreateWindowSet();
    ShowWindows(Start.File);
    const int Result = QApplication::exec();
    DestroyWindowSet();
    return Result;
}
