#include "framesize/resolution_window.h"

TKadrel_Resolution* Kadrel_Resolution = nullptr;

TKadrel_Resolution::TKadrel_Resolution(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("pick resolution"));
    setFixedSize(201, 337);
}
