#include "app/main_window.h"
#include "app/window_set.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    CreateWindowSet();
    Kadrel_Main->show();
    const int Result = QApplication::exec();
    DestroyWindowSet();
    return Result;
}
