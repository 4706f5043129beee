// Mpeg2Stream's decoding: packets read a GOP at a time and their display times settled, the
// decoder fed and drained, the pictures it gives held and converted.

#include "video/mpeg2_headers.h"
#include "video/mpeg2_source.h"
#include "video/mpeg2_stream.h"
#include "video/mpeg2_stream_ffmpeg.h"
#include "video/yuv_to_rgb.h"

extern "C" {
#include <libavutil/opt.h>
}

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// A GOP longer than this many packets is settled in parts.
constexpr size_t MaxBatch = 600;

bool StartsGop(const AVPacket* Packet) {
    PictureStart Start;
    return ParsePictureStart(Packet->data, Packet->size, Start) && Start.GopHeader;
}

// libswscale's accurate conversion of Frame to W x H blue-green-red with its bicubic filter,
// the chroma sited as MPEG-2 sites it (on the left luma sample, between the lines), in the
// matrix Space and the range; null when it refuses.
SwsContext* OpenScaler(const AVFrame* Frame, int W, int H, int Space, bool FullRange) {
    SwsContext* Scaler = sws_alloc_context();
    if (!Scaler)
        return nullptr;
    const std::pair<const char*, int64_t> Options[] = {
        {"srcw", Frame->width},
        {"srch", Frame->height},
        {"src_format", Frame->format},
        {"dstw", W},
        {"dsth", H},
        {"dst_format", AV_PIX_FMT_BGR24},
        {"sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_BITEXACT},
        {"src_h_chr_pos", 0},
        {"src_v_chr_pos", 128}};
    for (const auto& [Name, Value] : Options)
        av_opt_set_int(Scaler, Name, Value, 0);
    if (sws_init_context(Scaler, nullptr, nullptr) < 0) {
        sws_freeContext(Scaler);
        return nullptr;
    }
    sws_setColorspaceDetails(Scaler, sws_getCoefficients(Space), FullRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    return Scaler;
}

} // namespace

bool Mpeg2Stream::ReadBatch() {
    // One GOP: from the packet in hand to the next GOP header, at most MaxBatch packets. Each
    // read may pass MaxGapBytes of other data before the next video packet; more means the
    // video has ended.
    FF->ClearBatch();
    Source->Allow(MaxGapBytes);
    if (!FF->PacketHeld && !ReadVideoPacket())
        return false;
    bool NextGop = false;
    do {
        FF->PacketHeld = false;
        AVPacket* Queued = av_packet_alloc();
        if (!Queued)
            return false;
        av_packet_move_ref(Queued, FF->Packet);
        FF->Batch.push_back(Queued);
        Source->Allow(MaxGapBytes);
        if (FF->Batch.size() >= MaxBatch || !ReadVideoPacket())
            break;
        FF->PacketHeld = true;
        NextGop = StartsGop(FF->Packet);
    } while (!NextGop);
    // Learn how many bytes a GOP spans, audio and all: a probe of the search reads that much
    // before it gives up on a part of the file.
    const int64_t Start = FF->Batch.front()->pos;
    if (NextGop && StartsGop(FF->Batch.front()) && Start >= 0 && FF->Packet->pos > Start)
        GopBytes = std::max(GopBytes, FF->Packet->pos - Start);
    SettleBatch();
    return true;
}

void Mpeg2Stream::SettleBatch() {
    // Every picture gets the time stamp of its display time, GOP by GOP. A GOP begins at a GOP
    // header, or where a temporal reference comes again: the header was lost with a damaged
    // packet, and the pictures after it must not be counted as the GOP before.
    std::vector<GopPicture> Pictures;
    std::vector<AVPacket*> Placed;
    std::vector<bool> Seen;
    auto Settle = [&] {
        std::vector<int64_t> Fields;
        const bool Known = Clock.Place(Pictures, Fields);
        for (size_t I = 0; I < Placed.size(); ++I)
            Placed[I]->pts = Known ? TimeOfField(Fields[I]) : AV_NOPTS_VALUE;
        Pictures.clear();
        Placed.clear();
    };
    for (AVPacket* Queued : FF->Batch) {
        PictureStart Start;
        if (!ParsePictureStart(Queued->data, Queued->size, Start)) {
            Queued->pts = AV_NOPTS_VALUE;
            continue;
        }
        const size_t Reference = static_cast<size_t>(Start.TemporalReference);
        if (Start.GopHeader || (Reference < Seen.size() && Seen[Reference])) {
            if (!Pictures.empty())
                Settle();
            Seen.clear();
            Start.GopHeader = true;
        }
        if (Reference >= Seen.size())
            Seen.resize(Reference + 1, false);
        Seen[Reference] = true;
        GopPicture Picture;
        Picture.TemporalReference = Start.TemporalReference;
        Picture.Fields = PictureFields(Start, StreamInfo.Progressive);
        Picture.GopHeader = Start.GopHeader;
        Picture.Bare = Start.Bare;
        Picture.Stamped = Queued->pts != AV_NOPTS_VALUE;
        Picture.StampField = Picture.Stamped ? FieldOfTime(Queued->pts) : 0;
        Pictures.push_back(Picture);
        Placed.push_back(Queued);
        if (Start.CodingType == 1 && Picture.Stamped) {
            // Learn the GOP length, which sets how far decoding forward still pays.
            const int64_t Distance = (Picture.StampField - LastKeyField) / 2;
            if (Distance > 0 && Distance <= 300)
                GopFrames = std::max(GopFrames, Distance);
            LastKeyField = Picture.StampField;
        }
    }
    Settle();
}

bool Mpeg2Stream::DecodeNext() {
    if (Drained)
        return false;
    for (;;) {
        const int Received = avcodec_receive_frame(FF->Codec, FF->Frame);
        if (Received == 0)
            return true;
        if (Received != AVERROR(EAGAIN)) {
            Drained = true; // the end, or a decoder that cannot go on
            return false;
        }
        if (FF->BatchNext == FF->Batch.size() && !ReadBatch()) {
            if (FF->EofSent) {
                Drained = true;
                return false;
            }
            // The end of the video: let the decoder give the pictures it still holds.
            avcodec_send_packet(FF->Codec, nullptr);
            FF->EofSent = true;
            continue;
        }
        // A damaged packet is refused or concealed; either way decoding goes on.
        avcodec_send_packet(FF->Codec, FF->Batch[FF->BatchNext++]);
    }
}

void Mpeg2Stream::TakeFrame() {
    AVFrame* F = FF->Frame;
    // A 1080-line picture coded as 1088 lines loses its padding rows at the bottom.
    if (F->height == StreamInfo.CodedHeight && F->height > StreamInfo.Height) {
        F->crop_bottom = static_cast<size_t>(F->height - StreamInfo.Height);
        av_frame_apply_cropping(F, AV_FRAME_CROP_UNALIGNED);
    }
    // The display time of the picture just decoded. Display order never goes back: a damaged
    // time stamp must not send the reader in circles.
    int64_t Field = 0;
    if (F->pts != AV_NOPTS_VALUE)
        Field = FieldOfTime(F->pts);
    else
        Field = Held.Have ? Held.Field + Held.Fields : SyncField;
    if (Held.Have && Field <= Held.Field)
        Field = Held.Field + Held.Fields;
    Waiting.Have = true;
    Waiting.Field = Field;
    Waiting.Fields = 2 + std::max(0, F->repeat_pict);
    Waiting.Frame = FrameOfField(Field);
}

void Mpeg2Stream::HoldFrame() {
    av_frame_unref(FF->Held);
    av_frame_move_ref(FF->Held, FF->Frame);
    Held = Waiting;
    Waiting = DecodedPicture();
    Converted = false;
}

LumaPlane Mpeg2Stream::FrameLuma() const {
    const AVFrame* F = FF->Held;
    // Every MPEG-1/2 picture format keeps one byte per luma sample in plane 0; anything else
    // (a hardware frame) has no plane to lend.
    const AVPixFmtDescriptor* Format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(F->format));
    if (!Held.Have || !F->data[0] || !Format ||
        (Format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) ||
        Format->comp[0].plane != 0 || Format->comp[0].step != 1 || Format->comp[0].depth != 8)
        return {};
    return {F->data[0], F->width, F->height, F->linesize[0]};
}

void Mpeg2Stream::Convert() {
    const AVFrame* F = FF->Held;
    const int W = StreamInfo.Width, H = StreamInfo.Height;
    Picture.resize(static_cast<size_t>(W) * H * 3);
    // The colour matrix and range the stream signals (its sequence display extension);
    // without one, BT.601 and the limited range, as for every DVD.
    // A damaged header can put any byte into these fields, beyond the values their enum
    // types name: they are read as the plain integers they are stored as.
    int Space = 0, Range = 0;
    static_assert(sizeof Space == sizeof F->colorspace && sizeof Range == sizeof F->color_range);
    std::memcpy(&Space, &F->colorspace, sizeof Space);
    std::memcpy(&Range, &F->color_range, sizeof Range);
    // Bottom row first: write the rows upwards from the end of the buffer.
    uint8_t* const Bottom = Picture.data() + static_cast<size_t>(H - 1) * W * 3;
    if (F->format == AV_PIX_FMT_YUV420P && F->width == W && F->height == H) {
        Yuv420Picture Frame;
        for (int Plane = 0; Plane < 3; ++Plane) {
            Frame.Planes[Plane] = F->data[Plane];
            Frame.Strides[Plane] = F->linesize[Plane];
        }
        Frame.Width = W;
        Frame.Height = H;
        Frame.Interlaced = F->interlaced_frame;
        Frame.Colorspace = Space;
        Frame.FullRange = Range == AVCOL_RANGE_JPEG;
        ConvertYuv420ToBgr(Frame, Bottom, -static_cast<ptrdiff_t>(W) * 3);
        return;
    }
    // Any other picture (4:2:2, or a size unlike the one reported at open, which is the size
    // every frame is delivered in) goes through libswscale with the same bicubic filter and
    // chroma siting, the two fields of an interlaced picture taken together.
    const std::array<int, 5> Setting = {F->format, F->width, F->height, Space, Range};
    if (!FF->Scaler || FF->ScalerSetting != Setting) {
        sws_freeContext(FF->Scaler);
        FF->Scaler = OpenScaler(F, W, H, Space, Range == AVCOL_RANGE_JPEG);
        FF->ScalerSetting = Setting;
    }
    if (!FF->Scaler) {
        std::fill(Picture.begin(), Picture.end(), 0);
        return;
    }
    uint8_t* Rows[4] = {Bottom, nullptr, nullptr, nullptr};
    const int Strides[4] = {-W * 3, 0, 0, 0};
    sws_scale(FF->Scaler, F->data, F->linesize, 0, F->height, Rows, Strides);
}
