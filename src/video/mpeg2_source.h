#pragma once

// Where Mpeg2Stream's video packets come from: a program stream (VOB, MPG) or one program of a
// transport stream (a DVB or ATSC recording: TS, M2TS) through libavformat's demuxer, or an
// elementary stream (M2V, and MPG files that hold bare video) through our own index of its
// pictures. All read the file themselves and count every byte, so a search can be bounded by
// bytes read of any kind: audio, padding, other programs or garbage after the video cost no
// more than the allowance. A transport stream's packets carry the times of its continuous
// clock (TsClock), across a wrap of its 33-bit stamps and over splices.

#include "video/mpeg2_headers.h"
#include "video/video_library.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct AVPacket;

// Reading gives up after this many bytes of any kind without a video packet (or, where a seek
// looks for a picture, without one): the video has ended, and audio or garbage after it costs
// a bounded read, not a read to the end of the file. A DVD's multiplex carries video well
// within every 2 MB (1.6 s at its highest rate).
constexpr int64_t MaxGapBytes = 2 * 1024 * 1024;

class Mpeg2Source {
public:
    virtual ~Mpeg2Source() = default;

    // The first sequence header (zeros when none was found) and the file's length.
    const MpegSequenceHeader& Header() const { return SequenceHeader; }
    int64_t Size() const { return FileSize; }
    // The time base of the packets' time stamps, as a fraction of a second.
    int TimeBaseNum() const { return TbNum; }
    int TimeBaseDen() const { return TbDen; }
    // True when the time stamps are ours, one per picture and exact (an elementary stream).
    bool Indexed() const { return HasIndex; }

    // Moves to a byte position: the next Read gives the first video packet that starts at or
    // after it. Reading may go on without bound until Allow says otherwise.
    virtual bool Seek(int64_t Position) = 0;
    // The next video packet, its time stamp in the time base above (AV_NOPTS_VALUE when the
    // picture has none) and its byte position. False at the end of the file, and once more
    // bytes than allowed were read since the last Allow or Seek.
    virtual bool Read(AVPacket* Packet) = 0;
    // Reading may go on for Bytes more bytes of any kind; negative: without bound.
    void Allow(int64_t Bytes) { Allowance = Bytes; }
    // The allowance stopped a read of the file. The reader then stands at an end of its own
    // making: only a Seek sets it going again.
    bool Starved() const { return Blocked; }
    // The byte position reading stands at.
    virtual int64_t Tell() const = 0;
    // Every byte read from the file since it was opened.
    int64_t BytesRead() const { return TotalRead; }

    // Where the source knows it without reading (an index): the byte position and time stamp
    // of the last I-picture before byte Below that is shown at or before the time stamp Pts.
    // False: the caller searches.
    virtual bool KeyPictureAt(int64_t Pts, int64_t Below, int64_t& Position, int64_t& KeyPts) const;
    // Where the source knows roughly where the times lie (a broadcast recording's clock):
    // narrows [Low, High) to bytes that hold the last I-picture shown at or before the time
    // stamp Pts. Leaves them as they are where it does not know.
    virtual void NarrowSearch(int64_t Pts, int64_t& Low, int64_t& High);

protected:
    // How many of Wanted bytes the allowance lets be read, and the count of those read.
    int64_t Granted(int64_t Wanted) const;
    void Count(int64_t Bytes);

    MpegSequenceHeader SequenceHeader;
    int64_t FileSize = 0;
    int TbNum = 1, TbDen = 90000;
    bool HasIndex = false;
    int64_t Allowance = -1;
    bool Blocked = false;
    int64_t TotalRead = 0;
};

// Opens FileName as a program, transport or elementary stream with MPEG-1/2 video; of a
// transport stream, program number Program, or with 0 the first whose video is MPEG-1/2.
// Null when it is none of these (missing, unreadable, another format, no video in it).
// Raises EMPEG2Error when a transport stream has no such program, or its video is another
// codec (H.264, HEVC).
std::unique_ptr<Mpeg2Source> OpenMPEG2Source(const QString& FileName, int Program = 0);

// The programs with video of a transport stream, in the order it lists them, with their
// service names; empty for any other file.
std::vector<TransportProgram> ListTransportPrograms(const QString& FileName);

// The bytes a program stream is read from: a file, or the cells of a DVD title one after
// another.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    virtual int64_t Size() const = 0;
    // Up to Count bytes from the position into Buffer: how many were read, 0 at the end or
    // when the bytes cannot be read.
    virtual int64_t Read(uint8_t* Buffer, int64_t Count) = 0;
    // Moves to a position of 0 or more; past the end, reading gives 0 bytes.
    virtual bool Seek(int64_t Position) = 0;
    virtual int64_t Pos() const = 0;
};

// Opens Input as a program stream with MPEG-1/2 video; null when it is none.
std::unique_ptr<Mpeg2Source> OpenProgramSource(std::unique_ptr<ByteInput> Input);
