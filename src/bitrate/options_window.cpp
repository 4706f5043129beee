#include "bitrate/options_window.h"

TKadrel_Opt* Kadrel_Opt = nullptr;

TKadrel_Opt::TKadrel_Opt(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral(" options"));
    setFixedSize(200, 200);
}
