#pragma once

// Decoded 4:2:0 pictures as 24-bit blue-green-red rows, as a good player shows them: the chroma
// interpolated with libswscale's bicubic filter (its default, B = 0, C = 0.6) at MPEG-2's chroma
// siting, horizontally on the left luma sample of each pair and vertically between the lines,
// per field in an interlaced picture, then the colour matrix and range the stream signals.
// It gives what libswscale's accurate conversion gives with those settings, within a level,
// at a small part of its cost.

#include <cstddef>
#include <cstdint>

struct Yuv420Picture {
    const uint8_t* Planes[3] = {}; // Y, Cb, Cr; the chroma planes (Width + 1) / 2 wide
    int Strides[3] = {};
    int Width = 0, Height = 0;
    bool Interlaced = false; // the chroma lines alternate between the two fields
    int Colorspace = 2;      // AVColorSpace as stored in the frame, any value (2: unspecified)
    bool FullRange = false;  // levels 0 to 255 instead of 16 to 235 (240 for chroma)
};

// Writes Picture.Height rows of Picture.Width * 3 bytes, the first at Out, each Stride bytes
// after the one before (a negative Stride writes the rows upwards).
void ConvertYuv420ToBgr(const Yuv420Picture& Picture, uint8_t* Out, ptrdiff_t Stride);
