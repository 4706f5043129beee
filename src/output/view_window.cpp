#include "output/view_window.h"

TKadrel_View* Kadrel_View = nullptr;

TKadrel_View::TKadrel_View(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral(" preview"));
    setFixedSize(240, 180);
}
