#pragma once

// Telling how a video's pictures were scanned: progressive, interlaced (and which field
// first), soft telecine (pulldown flags), hard telecine (film telecined before coding) or a
// mix. The stream's own flags (from the whole-file census) tell soft telecine and how pictures
// were coded; the pictures themselves tell the rest, by weaving fields of sampled frames with
// those of their neighbours as field-matching filters do. A frame whose own two fields comb
// while one of them weaves cleanly with a neighbour's is a telecined frame; one that combs
// whichever way is interlaced.

#include "core/source_info.h"
#include "video/video_library.h"

#include <cstdint>
#include <vector>

class TMPEG2Decoder;

// The luma of one frame, top row first.
struct LumaPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Y;
};

// The luma of a decoder's frame (Height rows of Width * 3 bytes, blue-green-red, bottom row
// first).
LumaPicture LumaOf(const uint8_t* BgrBottomUp, int Width, int Height);

// The share (0 .. 1) of pixels that comb when the top field of Top is woven with the bottom
// field of Bottom: a line that differs from both lines around it in the same direction by more
// than a coding error would.
double CombedShare(const LumaPicture& Top, const LumaPicture& Bottom);

// What the frames sampled showed, frame by frame.
struct ScanEvidence {
    int Still = 0;   // too little motion to tell
    int Clean = 0;   // its own fields weave cleanly, those of its neighbours do not
    int Matched = 0; // combed, but a field of it weaves cleanly with a neighbour's
    int Combed = 0;  // combed whichever way its fields are woven
};

// How frame Current looks beside the frames before and after it; adds it to Evidence.
void AddFrameEvidence(const LumaPicture& Before, const LumaPicture& Current,
                      const LumaPicture& After, ScanEvidence& Evidence);

// The scan type from the stream's census and the evidence of its pictures.
ScanType ClassifyScan(const PictureCensus& Census, const ScanEvidence& Evidence);

// The evidence of runs of frames decoded at a few places spread over the stream the decoder
// has open; the decoder is left where the last run ended.
ScanEvidence SampleScanEvidence(TMPEG2Decoder& Decoder);

// The scan type of the video the decoder has open, whose census is Census: soft telecine from
// the census alone, otherwise with the evidence of sampled frames.
ScanType DetectScanType(const PictureCensus& Census, TMPEG2Decoder& Decoder);
