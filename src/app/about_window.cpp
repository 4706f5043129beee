#include "app/about_window.h"

TKadrel_About* Kadrel_About = nullptr;

TKadrel_About::TKadrel_About(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(312, 227);
}
