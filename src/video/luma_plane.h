#pragma once

#include <cstddef>
#include <cstdint>

// The luma (Y) plane of a decoded picture, read where the decoder holds it: Height rows of
// Width levels as the stream codes them (16 black to 235 white in the usual range), Stride
// bytes from one row to the next, top row first. It covers the rows shown only, never those
// coded below a 1080-line picture. Data is null where there is no picture.
struct LumaPlane {
    const uint8_t* Data = nullptr;
    int Width = 0, Height = 0;
    std::ptrdiff_t Stride = 0;
};
