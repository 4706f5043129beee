#include "source/crop_window.h"

#include "ui_crop_window.h"

// The file popup: Autocrop and the two screenshot commands.

void TKadrel_Crop::iAutoCropClick() {}

void TKadrel_Crop::iSaveBmpClick() {}

void TKadrel_Crop::iSavePngClick() {}
