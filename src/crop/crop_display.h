#pragma once

#include "crop/crop_geometry.h"

#include <QImage>
#include <QSize>

// How the crop window shows its picture: the display size at a zoom level
// and the red crop margins painted over a copy of the picture.

// The smallest display the preview takes, and its designed size.
constexpr int PreviewMinWidth = 240;
constexpr int PreviewMinHeight = 180;
// The longest side a display can have: the largest size a Qt widget takes.
constexpr int LargestDisplaySide = (1 << 24) - 1;

// The display size of a Width x Height picture shown at 1/Divisor of its
// size. A picture that would come out smaller than 240 x 180 is shown at full
// size instead, and one smaller than that at full size is scaled up keeping
// its proportions until it covers 240 x 180, at most LargestDisplaySide long.
// Divisor is 1 or 2.
struct ZoomLayout {
    QSize Display;
    int Divisor; // the divisor actually used
};
ZoomLayout ZoomDisplaySize(int Width, int Height, int Divisor);

// Paints the margins solid red (pure red, in source pixels) onto Picture: X1
// columns from the left, X2 from the right, Y1 rows from the top, Y2 from the
// bottom. A margin of 0 or less paints nothing.
void PaintCropMargins(QImage& Picture, const CropMargins& Margins);
