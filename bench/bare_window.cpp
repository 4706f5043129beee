// The simplest Qt window the start-up benchmark sets the program against: a label and an edit,
// ending its event loop once it has painted, as the program does when the benchmark starts it.
#include "platform/quit_after_paint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    new QuitAfterFirstPaint(&Application);
    QWidget Window;
    auto* Layout = new QVBoxLayout(&Window);
    Layout->addWidget(new QLabel(QStringLiteral("Aspect ratio")));
    Layout->addWidget(new QLineEdit(QStringLiteral("16:9")));
    Window.show();
    return QApplication::exec();
}
