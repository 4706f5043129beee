// Mpeg2Stream on program streams whose pictures carry few time stamps: their I-pictures are
// counted from the start of the stream, GOP by GOP from the pictures' headers without
// decoding, as an elementary stream's are. A go-to far into such a stream then costs one
// read of the bytes up to there, once, and every go-to after it as little as on a stream
// with its stamps.

#include "video/mpeg2_headers.h"
#include "video/mpeg2_source.h"
#include "video/mpeg2_stream.h"
#include "video/mpeg2_stream_ffmpeg.h"

#include <algorithm>

namespace {

// A picture of the GOP being counted.
struct CountedPicture {
    int64_t Position = 0;
    int CodingType = 0;
};

} // namespace

bool Mpeg2Stream::FindCountedKey(int64_t Target, int64_t Below, KeyPicture& Key) {
    CountOn(2 * Target + std::max<int64_t>(CountOrigin, 0));
    if (CountOrigin < 0)
        return false;
    const int64_t Wanted = 2 * Target + CountOrigin;
    // The last I-picture shown at or before the target, back to one before Below; I-pictures
    // come in display order.
    auto Found = std::upper_bound(
        CountedKeys.begin(), CountedKeys.end(), Wanted,
        [](int64_t Field, const CountedKey& Counted) { return Field < Counted.KeyField; });
    while (Found != CountedKeys.begin()) {
        const CountedKey& Counted = *--Found;
        if (Counted.Position >= Below || Counted.KeyField < CountOrigin)
            continue;
        if (!SeekSource(Counted.Position))
            return false;
        Key.SearchFrom = Counted.Position;
        Key.Pts = TimeOfField(Counted.KeyField - CountOrigin);
        PendingGopField = Counted.GopField - CountOrigin;
        return true;
    }
    return false;
}

void Mpeg2Stream::CountOn(int64_t Field) {
    if (CountDone || (!CountedKeys.empty() && CountedKeys.back().KeyField > Field))
        return;
    if (CountedTo == 0)
        CountClock.StartAt(0);
    std::vector<GopPicture> Gop;
    std::vector<CountedPicture> Pictures;
    bool ClosedGop = false;
    // Places the GOP read and notes its I-pictures. The first GOP also gives frame 0: the
    // first picture a decoder shows, from its first I-picture on, less the B-pictures right
    // after it where the GOP is open.
    const auto Count = [&] {
        std::vector<int64_t> Fields;
        if (Gop.empty() || !CountClock.Place(Gop, Fields))
            return;
        const int64_t GopField = *std::min_element(Fields.begin(), Fields.end());
        bool SeenKey = false, LeadingB = false;
        for (size_t I = 0; I < Fields.size(); ++I) {
            const int Type = Pictures[I].CodingType;
            if (Type == 1)
                CountedKeys.push_back({Pictures.front().Position, GopField, Fields[I]});
            if (CountOrigin >= 0)
                continue;
            if (!SeenKey) {
                SeenKey = Type == 1;
                LeadingB = SeenKey && !ClosedGop;
            } else if (Type == 1 || Type == 2) {
                LeadingB = false;
            }
            if (SeenKey && (Type != 3 || !LeadingB))
                CountOrigin = CountOrigin < 0 ? Fields[I] : std::min(CountOrigin, Fields[I]);
        }
    };
    if (!SeekSource(CountedTo))
        return;
    for (;;) {
        Source->Allow(MaxGapBytes);
        if (!ReadVideoPacket()) {
            Count();
            CountDone = true;
            break;
        }
        const AVPacket* P = FF->Packet;
        PictureStart Start;
        if (!ParsePictureStart(P->data, P->size, Start))
            continue;
        if (Start.GopHeader && !Gop.empty()) {
            Count();
            Gop.clear();
            Pictures.clear();
            // Far enough: the count goes on from this GOP another time.
            if (!CountedKeys.empty() && CountedKeys.back().KeyField > Field && P->pos >= 0) {
                CountedTo = P->pos;
                break;
            }
        }
        if (Start.GopHeader) {
            PictureStart Header;
            size_t At = 0;
            FindPicture(P->data, size_t(P->size), At, Header);
            ClosedGop = Header.ClosedGop;
        }
        Gop.push_back({.TemporalReference = Start.TemporalReference,
                       .Fields = PictureFields(Start, StreamInfo.Progressive),
                       .GopHeader = Start.GopHeader});
        Pictures.push_back({P->pos, Start.CodingType});
    }
    // The decoder reads on from wherever the next go-to puts it.
    av_packet_unref(FF->Packet);
}
