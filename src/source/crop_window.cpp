/*
 * Sets up the crop dialog as a fixed-size window; the global pointer starts null.
 */
#include "source/crop_window.h"

TKadrel_Crop* Kadrel_Crop = nullptr;

TKadrel_Crop::TKadrel_Crop(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral(" advanced aspect ratio & cropping"));
    setFixedSize(430, 254);
}
