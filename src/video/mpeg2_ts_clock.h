#pragma once

// A broadcast recording's clock as one line. A transport stream's time stamps are a 33-bit
// count of 1/90000 s that wraps every 26.5 hours, so a recording may cross the wrap; and a
// recording cut and joined (a splice: two recordings put together, adverts taken out) jumps
// to another time at the join. Frame numbers need one continuous line: inside a stretch,
// time moves on by the difference of the stamps modulo 2^33, so a wrap does no harm; where
// consecutive stamps go back, or on by more than MaxStampGap, the recording was spliced and
// time goes on one frame after the last picture before the join.
//
// Which stamps follow a splice is learnt from samples of the file: a walk takes a stamp every
// four seconds of video (counted in bytes at the rate seen so far), and where two neighbours
// disagree it halves the stretch between them down to the two pictures on either side of the
// join. The samples depend on the file alone, never on the order of the reads
// that asked for them, so stepping through the video and going to a frame far away find the
// same times. The walk goes only as far as it is asked to. A jump back by less than the
// spacing between two samples can pass unseen; the decoder then treats it like damaged
// stamps (display order never goes back).

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

// The 33-bit clock of MPEG systems.
constexpr int64_t StampWrap = int64_t{1} << 33;
// Consecutive pictures further apart than this (10 s) do not belong to one recording.
constexpr int64_t MaxStampGap = 10 * 90000;

// The difference B - A of two 33-bit stamps, taken the short way round the wrap.
int64_t StampDifference(int64_t A, int64_t B);

// Reads the time stamps of one elementary stream (one PID) straight from the transport
// packets of a file, without a demuxer: where its PES packets start and the stamp each
// carries (its decode time, else its presentation time).
class TsStampReader {
public:
    // Opens the file on a handle of its own and finds its packet size (188, 192 or 204
    // bytes). False when the file cannot be read or is no transport stream.
    bool Open(const QString& FileName, int Pid);
    // The first PES packet of the PID that starts at or after byte From, before byte Until,
    // and carries a time stamp: its position (counted as the demuxer counts it: the sync
    // byte, less the bytes a 192 or 204-byte packet adds) and its stamp. False when there is
    // none within Limit bytes read.
    bool Next(int64_t From, int64_t Until, int64_t Limit, int64_t& At, int64_t& Stamp);
    int64_t Size() const { return FileSize; }
    // Every byte read so far.
    int64_t BytesRead() const { return Read; }

private:
    bool Fill(int64_t From, int64_t Count);
    int64_t FindSync(int64_t From, int64_t Until);
    bool Synced(int64_t At, int Checks) const;

    QFile File;
    int Pid = -1;
    int PacketSize = 188;
    int64_t FileSize = 0;
    int64_t Read = 0;
    // The bytes last read and where they start in the file.
    QByteArray Buffer;
    int64_t BufferStart = 0;
};

// The continuous time of every stamp of one video stream of a recording, in 1/90000 s.
class TsClock {
public:
    // Reader: the stream's stamps, owned by the caller. FrameTicks: one frame's duration,
    // how far time goes on at a splice.
    void Start(TsStampReader* Reader, int64_t FrameTicks);
    // Walks the file up to byte Position, so the times of stamps before it are final.
    void Reach(int64_t Position);
    // Narrows [Low, High) to the bytes that hold the last I-picture shown at or before the
    // continuous time Time, as far as a GOP can reach: from a stamp 10 s (MaxStampGap)
    // before it to the first one after it. Walks the file as far as that needs.
    void Bounds(int64_t Time, int64_t& Low, int64_t& High);
    // The continuous time of Stamp, read in a packet at byte Position. Exact for positions
    // the walk has reached; beyond, the times the stamps give from the last sample on.
    int64_t TimeOf(int64_t Position, int64_t Stamp) const;
    // Splices found so far (tests and benchmarks).
    int Splices() const { return SpliceCount; }

private:
    struct Sample {
        int64_t Position = 0;
        int64_t Stamp = 0; // as read, 33 bits
        int64_t Time = 0;  // continuous
    };

    void Step();
    bool Follows(const Sample& Before, const Sample& After) const;
    void Add(const Sample& Before, Sample After);
    void FindSplice(Sample Before, Sample After);
    int64_t Spacing() const;

    TsStampReader* Reader = nullptr;
    int64_t FrameTicks = 3600;
    std::vector<Sample> Samples;
    bool Complete = false; // the walk found the last stamp of the file
    int SpliceCount = 0;
};
