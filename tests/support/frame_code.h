#pragma once

// Inside the test-video generator: painting a frame and reading its code back.

#include "test_video.h"

#include <functional>
#include <vector>

struct TYuv {
    uint8_t Y, U, V;
};

TYuv RgbToYuv(const QColor& Color);

// Paints frame Number (1 = first in display order) into 4:2:0 planes of Spec's size.
void PaintTestFrame(int Number, const TTestVideoSpec& Spec, uint8_t* const Planes[3],
                    const int Strides[3]);

// The number coded in a picture whose luma (0 black .. 255 white) LumaAt gives, or -1.
int ReadFrameCode(const std::function<int(int X, int Y)>& LumaAt, const TTestVideoSpec& Spec);
