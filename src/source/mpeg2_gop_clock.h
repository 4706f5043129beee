#pragma once

// Display indices for the pictures of a GOP, from their temporal references and the time
// stamps the program stream carries.
//
// Not every picture has a time stamp: a PES packet stamps only the first picture that starts
// in it, so small pictures sharing a packet come without. And a stamp on a picture that opens
// with a sequence or GOP header may belong to the next picture: muxers (FFmpeg's among them)
// count the picture as starting at its first header, demuxers at its picture header, so when
// a packet boundary falls between the two the stamp lands one picture late. Stamps on bare
// pictures (picture header first) are certain. So a GOP's place comes, in this order of
// trust, from its bare stamped pictures, from counting on from the GOP before, or from a
// stamp on its headed first picture; each picture's index is then the GOP's place plus its
// temporal reference.

#include <cstdint>
#include <vector>

struct TGopPicture {
    int TemporalReference = 0;
    bool GopHeader = false; // a new GOP starts with this picture
    bool Bare = false;      // no header in front of the picture header
    bool Stamped = false;   // it carries a time stamp, which gives StampIndex
    int64_t StampIndex = 0;
};

class TGopClock {
public:
    // Forget the GOP before (after a seek).
    void Reset() { Known = false; }
    // Given the pictures of one GOP (or the next part of a long one, without GOP header at
    // its start), finds the display index of temporal reference 0. False when nothing tells.
    bool Place(const std::vector<TGopPicture>& Pictures, int64_t& Base);

private:
    bool Known = false;
    int64_t GopBase = 0; // index of temporal reference 0 of the current GOP
    int GopLength = 0;   // pictures of the current GOP so far (highest reference + 1)
};
