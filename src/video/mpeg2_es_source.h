#pragma once

// Elementary streams: MPEG-1/2 video with no program stream around it, so no time stamps.
// A scan of the file's start codes lists every picture with its bytes and its display time
// (counted GOP by GOP from temporal references and repeated fields, the way a decoder shows
// them); reading hands out one picture per packet stamped with that time, and going to a
// time looks the I-picture up in the list instead of searching. The scan goes only as far as
// reading or a go-to needs: near the start a go-to costs a few GOPs, far into the file it
// costs one scan of the bytes up to there, once.

#include "video/mpeg2_gop_clock.h"
#include "video/mpeg2_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct EsPicture {
    int64_t Position = 0; // its first header (sequence, GOP or picture header)
    int64_t Size = 0;     // bytes up to the next picture's headers
    int64_t Field = 0;    // display time in fields from the start of the stream
    int CodingType = 0;   // 1 I, 2 P, 3 B
};

// Scans the bytes of an elementary stream step by step. Bytes that are no video (a tail of
// garbage) end the scan after a bound: no picture more than MaxGapBytes after the last.
class EsScanner {
public:
    EsScanner(const uint8_t* Data, size_t Size);

    // Looks at the next start code; false once the scan has ended.
    bool Step();
    bool Done() const { return Finished; }
    // The pictures found, in decode order; the first Placed() have their display times (the
    // others wait for the end of their GOP).
    const std::vector<EsPicture>& Pictures() const { return Found; }
    size_t Placed() const { return PlacedCount; }
    // The first sequence header; zeros while none was found.
    const MpegSequenceHeader& Header() const { return First; }
    // Bytes looked at so far.
    int64_t Scanned() const { return static_cast<int64_t>(At); }

private:
    size_t Next(size_t From, int64_t Limit) const;
    size_t Avail(size_t From) const;
    void Header(uint8_t Code);
    bool SecondField();
    void EndPicture(int64_t End);
    void PlaceGop();
    void Finish();

    const uint8_t* Data;
    size_t Size;
    size_t At = 0; // where the scan stands
    bool Finished = false;
    std::vector<EsPicture> Found;
    size_t PlacedCount = 0;
    MpegSequenceHeader First;
    GopClock Clock;
    std::vector<GopPicture> Gop; // the pictures of the GOP being read
    PictureStart Picture;        // the picture being read
    bool Progressive = false;
    bool NewGop = false;
    bool Open = false;      // a unit has begun (at UnitStart)
    bool InPicture = false; // its picture header has been read
    bool InSlices = false;  // and slices of it
    bool Paired = false;    // its second field too
    int64_t UnitStart = 0;
    int64_t LastCode = 0; // the unit's last start code
    int64_t LastEnd = 0;  // where the last picture ended
};

std::unique_ptr<Mpeg2Source> OpenElementarySource(const QString& FileName);
