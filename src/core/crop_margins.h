#pragma once

// The crop margins in source pixels: X1 left, X2 right, Y1 top, Y2 bottom.
struct CropMargins {
    int X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    friend bool operator==(const CropMargins&, const CropMargins&) = default;
};
