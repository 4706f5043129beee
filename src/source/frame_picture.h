#pragma once

#include "core/source_info.h"

#include <QImage>

#include <cstdint>

// Decoded frames as pictures: the crop window shows them, the command line
// saves them and looks for their bars.

// Copies a frame as TMPEG2Decoder::GetFrame gives it (rows bottom first, each
// pixel blue, green, red) into Picture, a 24-bit RGB picture of the frame's
// size, rows top first.
void CopyFrame(const uint8_t* Frame, QImage& Picture);

// Frame Number (1 the first) of Source, reached as the crop window's go-to
// reaches it: from the start of the stream, Number - 1 frames passed over.
// A picture has itself as its only frame. Raises KadrelError when the source
// ends before the frame, and the decoder's and picture reader's errors.
QImage FrameOfSource(const SourceInfo& Source, int Number);
