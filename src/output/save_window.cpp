#include "output/save_window.h"

TKadrel_Save* Kadrel_Save = nullptr;

TKadrel_Save::TKadrel_Save(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Save AVS script"));
    setFixedSize(241, 291);
}
