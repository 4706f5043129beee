#pragma once

#include <QImage>

// Autocrop: finds the uniform bars above and below a picture, as letterboxed
// video has. A row belongs to a bar when it holds fewer than Width div 10
// distinct colours (exact 24-bit RGB values, so bars of any colour count).

// The number of border rows met walking from FromRow toward ToRow; ToRow
// itself is never examined, and a walk that leaves the picture stops there.
// A count of exactly 1 is taken as 0. Pictures narrower than 20 pixels give 0.
int DetectBorder(const QImage& Picture, int FromRow, int ToRow);

// The proposed top and bottom crop margins: the border rows from the first
// row down to row Height div 3 and from the last row up to row
// (2 x Height) div 3, both scan ends excluded.
struct AutoCropMargins {
    int Top;
    int Bottom;
};
AutoCropMargins AutoCrop(const QImage& Picture);
