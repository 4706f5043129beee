#pragma once

// Elementary streams: MPEG-1/2 video with no program stream around it, so no time stamps.
// One scan of the file's start codes at open lists every picture with its bytes and its
// display time (counted GOP by GOP from temporal references and repeated fields, the way a
// decoder shows them); reading hands out one picture per packet stamped with that time, and
// going to a time looks the I-picture up in the list instead of searching.

#include "source/mpeg2_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TEsPicture {
    int64_t Position = 0; // its first header (sequence, GOP or picture header)
    int64_t Size = 0;     // bytes up to the next picture's headers
    int64_t Field = 0;    // display time in fields from the start of the stream
    int CodingType = 0;   // 1 I, 2 P, 3 B
};

struct TEsIndex {
    TSequenceHeader Header;           // the first sequence header; zeros when there is none
    std::vector<TEsPicture> Pictures; // in coded order
    int64_t Scanned = 0;              // bytes looked at
};

// Scans the bytes of an elementary stream. Bytes that are no video (a tail of garbage) end
// the scan after a bound: no picture more than a few megabytes after the last.
TEsIndex IndexElementaryStream(const uint8_t* Data, size_t Size);

std::unique_ptr<TMPEG2Source> OpenElementarySource(const QString& FileName);
