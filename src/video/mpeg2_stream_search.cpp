// Mpeg2Stream's search for the I-picture to start decoding from: looked up where the source
// knows it (an index), else found by halving the file on the time stamps of I-pictures.

#include "video/mpeg2_headers.h"
#include "video/mpeg2_source.h"
#include "video/mpeg2_stream.h"
#include "video/mpeg2_stream_ffmpeg.h"

#include <algorithm>

namespace {

// A probe of the search reads at least this much, and twice the longest GOP seen, for an
// I-picture before it gives up on that part of the file; at most the most a GOP of a whole
// broadcast multiplex spans, where the other programs pass between our pictures: a second
// of 64 Mbit/s, twice.
constexpr int64_t MinProbeBytes = 256 * 1024;
constexpr int64_t MaxProbeBytes = 16 * 1024 * 1024;

} // namespace

int64_t Mpeg2Stream::ProbeBytes() const {
    return std::clamp<int64_t>(2 * GopBytes, MinProbeBytes, MaxProbeBytes);
}

bool Mpeg2Stream::FindKeyFor(int64_t Target, int64_t Below, KeyPicture& Key) {
    int64_t Position = 0;
    if (FewStamps)
        return FindCountedKey(Target, Below, Key);
    if (!Source->Indexed())
        return SearchKeyPicture(Target, Below, Key); // leaves the I-picture's packet in hand
    if (!Source->KeyPictureAt(TimeOfField(2 * Target), Below, Position, Key.Pts) ||
        !SeekSource(Position))
        return false;
    Key.SearchFrom = Position;
    return true;
}

bool Mpeg2Stream::FindKeyPicture(int64_t From, KeyPicture& Key) {
    // The next I-picture with a time stamp after From, within a bounded read: audio or
    // garbage where the video has ended fails the probe after ProbeBytes. Should the bound
    // have stopped the reader's look ahead, the same I-picture is read again with room to
    // spare, so that decoding can go on from there.
    if (!ReadKeyPicture(From, ProbeBytes(), AV_NOPTS_VALUE, Key))
        return false;
    if (Source->Starved() && !ReadKeyPicture(From, ProbeBytes() + MaxGapBytes, Key.Pts, Key))
        return false;
    FF->PacketHeld = true; // the I-picture's packet goes to the decoder first
    return true;
}

bool Mpeg2Stream::ReadKeyPicture(int64_t From, int64_t Bound, int64_t Pts, KeyPicture& Key) {
    if (!SeekSource(From))
        return false;
    Source->Allow(Bound);
    while (ReadVideoPacket()) {
        const AVPacket* P = FF->Packet;
        if (P->pts != AV_NOPTS_VALUE && PictureCodingType(P->data, P->size) == 1 &&
            (Pts == AV_NOPTS_VALUE || P->pts == Pts)) {
            Key = {From, P->pts};
            return true;
        }
    }
    return false;
}

bool Mpeg2Stream::SearchKeyPicture(int64_t Target, int64_t Below, KeyPicture& Key) {
    // Where the source knows roughly where the target lies (a recording's clock), the search
    // starts from there; should the I-picture not lie there after all, over the whole file.
    int64_t Low = 0, High = Below;
    Source->NarrowSearch(TimeOfField(2 * Target), Low, High);
    return HalveForKeyPicture(Target, Low, High, Key) ||
           (Low > 0 && HalveForKeyPicture(Target, 0, Below, Key));
}

bool Mpeg2Stream::HalveForKeyPicture(int64_t Target, int64_t Low, int64_t Below, KeyPicture& Key) {
    // Halve the byte range [Low, Below) on the time stamps of I-pictures: the search from a
    // byte position finds the next I-picture, and a stream's pictures come in time order.
    // Stop as soon as one lies at most a GOP before the target: a probe costs a seek and the
    // parsing of a GOP, far less than decoding one. A range that does not start at the
    // start of the file must hold an I-picture before the target at its start.
    bool HaveBest = false;
    int64_t BestFrom = Low;
    KeyPicture Probe;
    if (Low > 0) {
        if (!FindKeyPicture(Low, Probe) || FrameOfTime(Probe.Pts) > Target)
            return false;
        if (Target - FrameOfTime(Probe.Pts) <= GopFrames) {
            Key = Probe;
            return true;
        }
        HaveBest = true;
    }
    while (Below - Low > MinSearchSpan) {
        const int64_t Middle = Low + (Below - Low) / 2;
        if (!FindKeyPicture(Middle, Probe) || FrameOfTime(Probe.Pts) > Target) {
            Below = Middle;
            continue;
        }
        Low = BestFrom = Middle;
        HaveBest = true;
        if (Target - FrameOfTime(Probe.Pts) <= GopFrames) {
            Key = Probe;
            return true;
        }
    }
    // The last I-picture found before the target; its packet is read again.
    return HaveBest && FindKeyPicture(BestFrom, Key);
}
