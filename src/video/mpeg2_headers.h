#pragma once

#include "core/fraction.h"

// Reading the few MPEG-1/2 video headers the decoder needs from the bytes themselves (ISO/IEC
// 13818-2, 6.2.2 and 6.2.3): the sequence header's size, aspect and frame-rate codes, and a
// picture's coding type, place in its GOP and display duration. FFmpeg knows them too, but not in
// the form the callers want: the display aspect as the stream codes it (16:9 is 1.7778, whatever
// the sample aspect), and whether a demuxed packet starts an I-picture before anything is decoded.

#include <cstddef>
#include <cstdint>

// The values of start codes (the byte after 00 00 01) that the decoder looks at.
namespace StartCode {
constexpr uint8_t Picture = 0x00;
constexpr uint8_t LastSlice = 0xAF; // slices are 0x01 .. 0xAF
constexpr uint8_t Sequence = 0xB3;
constexpr uint8_t Extension = 0xB5;
constexpr uint8_t SequenceEnd = 0xB7;
constexpr uint8_t Gop = 0xB8;
} // namespace StartCode

struct MpegSequenceHeader {
    int Width = 0;
    int Height = 0;
    int AspectCode = 0; // aspect_ratio_information
    int RateNum = 0;    // frame rate as a fraction; 0 when the code is reserved
    int RateDen = 1;
    bool Mpeg2 = false; // a sequence extension follows
    // progressive_sequence: a repeated first field then repeats the whole frame instead.
    bool Progressive = false;
    // The size the sequence display extension gives for display; 0 without one.
    int DisplayWidth = 0;
    int DisplayHeight = 0;
};

// Finds the first sequence header (and its extension) in Data. False when there is none.
bool ParseSequenceHeader(const uint8_t* Data, size_t Size, MpegSequenceHeader& Header);

// The lines a picture is shown with. A 1080-line picture is coded in whole macroblock rows,
// 1088 lines, whose last 8 are padding: it shows the height its sequence display extension
// gives (where that only trims the last macroblock row), else 1080. Every other picture
// shows its coded height.
int ShownHeight(const MpegSequenceHeader& Header);

// The display aspect (width / height) the header codes. MPEG-2 codes the display aspect
// itself (2: 4:3, 3: 16:9, 4: 2.21:1, 1: square samples); MPEG-1 codes the sample aspect.
// Zero when the code gives none.
double DisplayRatioOf(const MpegSequenceHeader& Header);
// The same as an exact fraction: 4:3, 16:9, 221:100, or the picture's own
// width : height for square pixels; MPEG-1's sample aspects to 1/10000.
// 0/1 where the header gives none.
Fraction DisplayAspectOf(const MpegSequenceHeader& Header);

// What a demuxed packet that starts a picture says about it.
struct PictureStart {
    int CodingType = 0;        // 1 I, 2 P, 3 B, 4 D
    int TemporalReference = 0; // display position within its GOP
    bool GopHeader = false;    // a GOP header comes first: a new GOP begins
    // The picture header is the first thing in Data: no sequence or GOP header before it.
    // A time stamp on such a packet is certain; on one with headers it may belong to the
    // next picture (see Mpeg2Stream's GOP batches).
    bool Bare = false;
    // From the picture coding extension (MPEG-2 only; MPEG-1 pictures are plain frames).
    int Structure = 3; // picture_structure: 1 top field, 2 bottom field, 3 frame
    bool TopFieldFirst = false;
    bool RepeatFirstField = false;
    // Both fields of the picture come from one instant; MPEG-1 pictures are all progressive.
    bool ProgressiveFrame = true;
    // The GOP header before it says its GOP is closed: its B-pictures need no picture of the
    // GOP before (FindPicture only).
    bool ClosedGop = false;
};

// How long a picture is shown, in fields: 2 for a frame, 3 when its first field is repeated
// (soft telecine), and in a progressive sequence 4 or 6 (the frame shown twice or three
// times). A field picture stands for the frame its pair makes.
int PictureFields(const PictureStart& Picture, bool ProgressiveSequence);

// Reads the headers Data starts with, up to the first picture header. False when Data
// starts no picture (the tail of a picture cut by a seek, a lone header).
bool ParsePictureStart(const uint8_t* Data, size_t Size, PictureStart& Picture);

// The next picture header at or after byte At of Data, wherever it lies (a packet may hold
// the two field pictures of a frame): its facts, with those of a GOP header between At and
// it. At then stands after the picture's start code, so the next call finds the one after.
// False when no picture follows.
bool FindPicture(const uint8_t* Data, size_t Size, size_t& At, PictureStart& Picture);

// The coding type of the picture Data starts, 0 for none.
int PictureCodingType(const uint8_t* Data, size_t Size);
