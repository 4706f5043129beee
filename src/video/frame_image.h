#pragma once

#include <QImage>

#include <cstdint>

// A frame as TMPEG2Decoder::GetFrame hands it out (Height rows of Width * 3 bytes,
// blue-green-red, bottom row first) as a 24-bit RGB picture, top row first: what the crop
// window shows and Autocrop reads.
QImage DecodedFrameImage(const uint8_t* Frame, int Width, int Height);
