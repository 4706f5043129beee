#include "video/picture_census.h"

#include "video/mpeg2_headers.h"
#include "video/mpeg2_source.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The census taken picture by picture in decode order, with the rules of a decoder that
// starts at the stream's first byte.
class Counter {
public:
    explicit Counter(bool ProgressiveSequence) : ProgressiveSequence(ProgressiveSequence) {}

    void Add(const PictureStart& Picture) {
        if (Picture.GopHeader) {
            EndGop();
            ClosedGop = Picture.ClosedGop;
        }
        // The second field of a pair completes the frame its first field started.
        const bool Field = Picture.Structure != 3;
        if (Field && OpenField != 0 && OpenField != Picture.Structure) {
            OpenField = 0;
            return;
        }
        OpenField = Field ? Picture.Structure : 0;
        if (!Showable(Picture.CodingType)) {
            ++Census.Unshowable;
            return;
        }
        ++Census.Pictures;
        Census.Fields += PictureFields(Picture, ProgressiveSequence);
        ++GopShown;
        GopFirst = std::min(GopFirst, Picture.TemporalReference);
        GopLast = std::max(GopLast, Picture.TemporalReference);
        Census.Repeated += Picture.RepeatFirstField;
        if (!Picture.ProgressiveFrame || Field) {
            ++Census.Interlaced;
            Census.TopFirst += Field ? Picture.Structure == 1 : Picture.TopFieldFirst;
        }
    }

    const PictureCensus& Result() {
        EndGop();
        return Census;
    }

private:
    // Places in the GOP's display order between its first and last picture shown that no
    // picture fills (a stream cut through its last GOP, a lost picture): the decoder shows
    // the picture before again for each, so each is a frame as going to it counts them.
    void EndGop() {
        if (GopShown > 0) {
            const int64_t Missing = std::max(0, GopLast - GopFirst + 1 - GopShown);
            Census.Missing += Missing;
            Census.Pictures += Missing;
            Census.Fields += 2 * Missing;
        }
        GopShown = 0;
        GopFirst = INT_MAX;
        GopLast = -1;
    }

    // Nothing shows before the first I-picture; after it, B-pictures need the anchor before it
    // too until the next anchor arrives, unless its GOP is closed.
    bool Showable(int CodingType) {
        const bool Anchor = CodingType == 1 || CodingType == 2;
        if (!SeenKey) {
            SeenKey = CodingType == 1;
            LeadingB = SeenKey && !ClosedGop;
            return SeenKey;
        }
        if (Anchor)
            LeadingB = false;
        return Anchor || !LeadingB;
    }

    bool ProgressiveSequence;
    PictureCensus Census;
    bool ClosedGop = false;
    bool SeenKey = false;
    bool LeadingB = false;
    int OpenField = 0; // the structure of a first field whose pair has not come yet
    // The pictures of the current GOP shown, and their lowest and highest temporal reference.
    int GopShown = 0;
    int GopFirst = INT_MAX;
    int GopLast = -1;
};

struct PacketDeleter {
    void operator()(AVPacket* Packet) const { av_packet_free(&Packet); }
};

} // namespace

PictureCensus CountPictures(Mpeg2Source& Source, const ProgressHook& Progress) {
    Counter Count(Source.Header().Progressive);
    std::unique_ptr<AVPacket, PacketDeleter> Packet(av_packet_alloc());
    if (!Packet || !Source.Seek(0))
        return Count.Result();
    Source.Allow(-1);
    // Reported every few hundred packets: often enough for a progress bar, rarely enough to
    // cost nothing.
    for (int Packets = 0; Source.Read(Packet.get()); ++Packets) {
        if (Packets % 512 == 0)
            ReportProgress(Progress, Source.BytesRead(), Source.Size());
        size_t At = 0;
        PictureStart Picture;
        while (FindPicture(Packet->data, size_t(Packet->size), At, Picture))
            Count.Add(Picture);
        av_packet_unref(Packet.get());
    }
    return Count.Result();
}
