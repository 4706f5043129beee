#pragma once

// Display times for the pictures of a GOP, in fields (half frames) from the origin, from their
// temporal references, their display durations and the time stamps the stream carries.
//
// Not every picture has a time stamp: a PES packet stamps only the first picture that starts
// in it, so small pictures sharing a packet come without. And a stamp on a picture that opens
// with a sequence or GOP header may belong to the next picture: muxers (FFmpeg's among them)
// count the picture as starting at its first header, demuxers at its picture header, so when
// a packet boundary falls between the two the stamp lands one picture late. Stamps on bare
// pictures (picture header first) are certain. So a GOP's place comes, in this order of
// trust, from its bare stamped pictures, from counting on from the GOP before, or from a
// stamp on its headed first picture. Within the GOP a picture is shown once every picture of
// a lower temporal reference has had its fields: two for a frame, three for a soft-telecined
// picture with a repeated field; a picture with a bare stamp is shown at its stamp.

#include <cstdint>
#include <vector>

struct GopPicture {
    int TemporalReference = 0;
    int Fields = 2;         // display duration
    bool GopHeader = false; // a new GOP starts with this picture
    bool Bare = false;      // no header in front of the picture header
    bool Stamped = false;   // it carries a time stamp, which gives StampField
    int64_t StampField = 0;
};

class GopClock {
public:
    // Forget the GOP before (after a seek).
    void Reset() { Known = false; }
    // Count on from here: the next GOP starts at field Start (the beginning of a stream that
    // carries no time stamps).
    void StartAt(int64_t Start);
    // Given the pictures of one GOP (or the next part of a long one, without GOP header at
    // its start), finds the display time of each, in the order given. False when nothing
    // tells.
    bool Place(const std::vector<GopPicture>& Pictures, std::vector<int64_t>& Fields);

private:
    int64_t Offset(int TemporalReference) const;

    bool Known = false;
    int64_t GopStart = 0; // field of temporal reference 0 of the current GOP
    // Display durations by temporal reference in the current GOP so far (0: not seen).
    std::vector<int> Durations;
};
