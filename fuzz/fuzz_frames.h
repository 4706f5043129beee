#pragma once

// Taking frames from a decoder the way the windows do, for the targets that
// open video.

#include "fuzz_check.h"
#include "video/mpeg2_decoder.h"

#include <cstdint>

// A header may name pictures up to 16383 x 16383; beyond MPEG-2's high level
// (1920 x 1152) each frame costs the decoder about a second and up to a
// gigabyte, which would only drown the fuzzer in slow inputs. Such a file is
// opened, and no frames are taken from it.
constexpr int64_t LargestPicture = 1920 * 1152;

// Takes up to Count frames and reads every byte of each, so a frame shorter
// than FrameInfo says shows as an overflow.
inline void TakeFrames(TMPEG2Decoder& Decoder, int Count) {
    for (int I = 0; I < Count; ++I) {
        const uint8_t* Frame = Decoder.GetFrame();
        if (!Frame)
            return;
        const TVideoFrameInfo& Info = Decoder.FrameInfo;
        FuzzCheck(Info.Width > 0 && Info.Height > 0, "a frame has a size");
        unsigned Sum = 0;
        for (int64_t B = 0; B < int64_t(Info.Width) * Info.Height * 3; ++B)
            Sum += Frame[B];
        volatile unsigned Sink = Sum;
        (void)Sink;
    }
}
