#include "source/mpeg2_stream.h"

#include "source/mpeg2_gop_clock.h"
#include "source/mpeg2_headers.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

// The search for a picture gives up after this many bytes without one, so a file of garbage
// or of audio only costs a bounded read, not a scan to its end.
constexpr int64_t MaxSearchBytes = 16 * 1024 * 1024;
// The time-stamp search stops halving below this span and decodes forward from there.
constexpr int64_t MinSearchSpan = 64 * 1024;
// Tries of the time-stamp search (each one starts before the last) before it falls back to
// decoding from the start of the stream. Only damaged streams need more than one.
constexpr int MaxSearchTries = 8;
// A GOP longer than this many packets is settled in parts.
constexpr size_t MaxBatch = 600;

// The video stream: the one libavformat names best, else one on a video stream id (0xE0 to
// 0xEF) whose contents it could not identify. -1 when there is none.
int FindVideoStream(const AVFormatContext* Format) {
    const int Best = av_find_best_stream(const_cast<AVFormatContext*>(Format), AVMEDIA_TYPE_VIDEO,
                                         -1, -1, nullptr, 0);
    if (Best >= 0)
        return Best;
    for (unsigned I = 0; I < Format->nb_streams; ++I)
        if (Format->streams[I]->id >= 0x1E0 && Format->streams[I]->id <= 0x1EF)
            return static_cast<int>(I);
    return -1;
}

bool StartsGop(const AVPacket* Packet) {
    TPictureStart Start;
    return ParsePictureStart(Packet->data, Packet->size, Start) && Start.GopHeader;
}

void QuietFFmpeg() {
    // FFmpeg's log is process-wide: errors only, so a healthy stream prints nothing.
    static std::once_flag Once;
    std::call_once(Once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace

struct TMPEG2Stream::TFFmpeg {
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    SwsContext* Scaler = nullptr;
    AVPacket* Packet = av_packet_alloc();
    AVFrame* Frame = av_frame_alloc();
    AVRational TimeBase{1, 90000};
    int Video = -1;
    bool PacketHeld = false; // Packet is read but not yet sent to the decoder
    bool EofSent = false;
    // The packets of one GOP, read ahead so their time stamps can be settled together.
    std::vector<AVPacket*> Batch;
    size_t BatchNext = 0;

    void ClearBatch() {
        for (AVPacket*& Queued : Batch)
            av_packet_free(&Queued);
        Batch.clear();
        BatchNext = 0;
    }

    ~TFFmpeg() {
        ClearBatch();
        sws_freeContext(Scaler);
        avcodec_free_context(&Codec);
        avformat_close_input(&Format);
        av_frame_free(&Frame);
        av_packet_free(&Packet);
    }
};

struct TMPEG2Stream::TKeyPicture {
    int64_t SearchFrom = 0; // the byte position whose search found it
    int64_t Pts = 0;
};

TMPEG2Stream::TMPEG2Stream() {
    QuietFFmpeg();
}

TMPEG2Stream::~TMPEG2Stream() = default;

bool TMPEG2Stream::IsOpen() const {
    return FF != nullptr;
}

void TMPEG2Stream::Close() {
    FF.reset();
    StreamInfo = TMPEG2StreamInfo();
    Size = FirstPts = FoundPts = CurrentPosition = 0;
    GopFrames = 15;
    NextIndex = 0;
    PastEnd = Synced = Drained = HasFrame = HaveLast = false;
    Picture.clear();
    Picture.shrink_to_fit();
}

TMPEG2Stream::TOpenResult TMPEG2Stream::Open(const QString& FileName) {
    Close();
    auto Fresh = std::make_unique<TFFmpeg>();
    if (!Fresh->Packet || !Fresh->Frame)
        return TOpenResult::NotOpened;

    // "file:" and the protocol whitelist keep a name from ever reaching another protocol.
    AVDictionary* Options = nullptr;
    av_dict_set(&Options, "protocol_whitelist", "file", 0);
    const QByteArray Url = "file:" + QFile::encodeName(FileName);
    const int Opened = avformat_open_input(&Fresh->Format, Url.constData(), nullptr, &Options);
    av_dict_free(&Options);
    if (Opened < 0)
        return TOpenResult::NotOpened;
    // Program streams only: a PNG renamed .vob probes as an image and is no video file here.
    if (std::string_view(Fresh->Format->iformat->name) != "mpeg")
        return TOpenResult::NotOpened;
    if (avformat_find_stream_info(Fresh->Format, nullptr) < 0)
        return TOpenResult::NotOpened;
    // From here on only the time stamps the stream carries: libavformat's guesses for
    // pictures without one are off by a field after a seek. Those pictures get theirs from
    // their GOP instead (DecodeNext).
    Fresh->Format->flags |= AVFMT_FLAG_NOFILLIN;
    const int Video = FindVideoStream(Fresh->Format);
    if (Video < 0)
        return TOpenResult::NotOpened;
    AVStream* Stream = Fresh->Format->streams[Video];
    // A video stream libavformat could not identify (no sequence header to probe; it may
    // even have guessed audio) is taken as MPEG-2: without a readable sequence header it then
    // reports a size of 0 x 0, "Error decoding video" for the caller.
    const bool Identified = Stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                            Stream->codecpar->codec_id != AV_CODEC_ID_NONE;
    const AVCodecID Id = Identified ? Stream->codecpar->codec_id : AV_CODEC_ID_MPEG2VIDEO;
    if (Id != AV_CODEC_ID_MPEG2VIDEO && Id != AV_CODEC_ID_MPEG1VIDEO)
        return TOpenResult::NotOpened;
    for (unsigned I = 0; I < Fresh->Format->nb_streams; ++I)
        if (static_cast<int>(I) != Video)
            Fresh->Format->streams[I]->discard = AVDISCARD_ALL;

    const AVCodec* Codec = avcodec_find_decoder(Id);
    Fresh->Codec = Codec ? avcodec_alloc_context3(Codec) : nullptr;
    if (!Fresh->Codec ||
        (Identified && avcodec_parameters_to_context(Fresh->Codec, Stream->codecpar) < 0))
        return TOpenResult::NotOpened;
    Fresh->Codec->thread_count = 1;
    if (avcodec_open2(Fresh->Codec, Codec, nullptr) < 0)
        return TOpenResult::NotOpened;
    Fresh->Video = Video;
    Fresh->TimeBase = Stream->time_base;
    FF = std::move(Fresh);
    Size = std::max<int64_t>(0, avio_size(FF->Format->pb));

    // Frame information from the sequence header: in the extradata FFmpeg gathered, else in
    // the first packets.
    TSequenceHeader Header;
    const AVCodecParameters* Par = Stream->codecpar;
    bool HaveHeader =
        Par->extradata && ParseSequenceHeader(Par->extradata, Par->extradata_size, Header);
    if (!HaveHeader && SeekDemuxer(0))
        for (int I = 0; I < 64 && !HaveHeader && ReadVideoPacket(); ++I)
            HaveHeader = ParseSequenceHeader(FF->Packet->data, FF->Packet->size, Header);
    StreamInfo.Width = HaveHeader ? Header.Width : Par->width;
    StreamInfo.Height = HaveHeader ? Header.Height : Par->height;
    StreamInfo.RateNum = Header.RateNum;
    StreamInfo.RateDen = Header.RateDen;
    if (StreamInfo.RateNum <= 0) {
        const AVRational Guess =
            Stream->avg_frame_rate.num > 0 ? Stream->avg_frame_rate : Stream->r_frame_rate;
        StreamInfo.RateNum = Guess.num > 0 && Guess.den > 0 ? Guess.num : 25;
        StreamInfo.RateDen = Guess.num > 0 && Guess.den > 0 ? Guess.den : 1;
    }
    StreamInfo.DisplayRatio = HaveHeader ? DisplayRatioOf(Header) : 0;
    if (StreamInfo.DisplayRatio <= 0 && StreamInfo.Width > 0 && StreamInfo.Height > 0) {
        const AVRational Sample =
            Par->sample_aspect_ratio.num > 0 ? Par->sample_aspect_ratio : AVRational{1, 1};
        StreamInfo.DisplayRatio = av_q2d(Sample) * StreamInfo.Width / StreamInfo.Height;
    }

    // Frame indices count from the first picture found at the start.
    if (SeekToByte(0))
        FirstPts = FF->Packet->pts;
    NextIndex = 0;
    CurrentPosition = 0;
    return TOpenResult::Opened;
}

bool TMPEG2Stream::SeekDemuxer(int64_t Position) {
    av_packet_unref(FF->Packet);
    FF->PacketHeld = false;
    FF->ClearBatch();
    return av_seek_frame(FF->Format, -1, Position, AVSEEK_FLAG_BYTE) >= 0;
}

bool TMPEG2Stream::ReadVideoPacket() {
    av_packet_unref(FF->Packet);
    FF->PacketHeld = false;
    while (av_read_frame(FF->Format, FF->Packet) >= 0) {
        if (FF->Packet->stream_index == FF->Video)
            return true;
        av_packet_unref(FF->Packet);
    }
    return false;
}

int64_t TMPEG2Stream::IndexOfTime(int64_t Pts) const {
    // Frames since the first picture, to the nearest: 23.976 f/s frames lie 3753.75 ticks
    // apart and the muxer rounds each time stamp to a whole tick.
    const AVRational Tb = FF->TimeBase;
    return av_rescale_rnd(Pts - FirstPts, int64_t{Tb.num} * StreamInfo.RateNum,
                          int64_t{Tb.den} * StreamInfo.RateDen, AV_ROUND_NEAR_INF);
}

int64_t TMPEG2Stream::TimeOfIndex(int64_t Index) const {
    const AVRational Tb = FF->TimeBase;
    return FirstPts + av_rescale_rnd(Index, int64_t{Tb.den} * StreamInfo.RateDen,
                                     int64_t{Tb.num} * StreamInfo.RateNum, AV_ROUND_NEAR_INF);
}

bool TMPEG2Stream::SeekToByte(int64_t Position) {
    if (!IsOpen())
        return false;
    CurrentPosition = Position;
    avcodec_flush_buffers(FF->Codec);
    FF->EofSent = false;
    Synced = Drained = HasFrame = HaveLast = false;
    PastEnd = true;
    const int64_t From = std::max<int64_t>(0, Position);
    if (From > Size || !SeekDemuxer(From))
        return false;
    while (ReadVideoPacket()) {
        const AVPacket* P = FF->Packet;
        if (P->pts != AV_NOPTS_VALUE && PictureCodingType(P->data, P->size) != 0) {
            FoundPts = av_rescale_q(P->pts, FF->TimeBase, AVRational{1, 90000});
            NextIndex = IndexOfTime(P->pts);
            PastEnd = false;
            return true;
        }
        if (P->pos >= 0 && P->pos - From > MaxSearchBytes)
            break;
    }
    return false;
}

void TMPEG2Stream::SkipFrames(int64_t Count) {
    NextIndex += Count;
}

int64_t TMPEG2Stream::ForwardLimit() const {
    // Decoding forward beats a search while the target is within about two GOPs (at least a
    // second): the search costs a dozen seeks with a GOP parsed after each, and up to a GOP
    // of decoding.
    if (DecodeEverything)
        return INT64_MAX;
    return std::max<int64_t>(2 * GopFrames, StreamInfo.RateNum / StreamInfo.RateDen);
}

const uint8_t* TMPEG2Stream::ReadFrame() {
    const int64_t Target = NextIndex;
    NextIndex = Target + 1;
    if (!IsOpen() || PastEnd)
        return nullptr;

    // Decode forward from where the decoder stands when the target is near ahead; else find a
    // new starting point for it.
    const int64_t Limit = ForwardLimit();
    bool Ready = Synced;
    if (Ready && HasFrame)
        Ready = Target >= FrameAt && Target - FrameAt <= Limit;
    else if (Ready && HaveLast)
        Ready = Target > LastIndex && Target - LastIndex <= Limit;
    if (Ready && Drained && !HasFrame)
        return nullptr; // decoded up to the end: the target lies past it
    if (!Ready && !Reposition(Target))
        return nullptr;

    for (;;) {
        if (!HasFrame) {
            if (!DecodeNext())
                return nullptr;
            FrameAt = FrameIndex();
            HasFrame = true;
        }
        if (FrameAt >= Target) {
            Convert();
            HasFrame = false;
            NextIndex = FrameAt + 1;
            CurrentPosition = avio_tell(FF->Format->pb);
            return Picture.data();
        }
        HasFrame = false;
    }
}

int64_t TMPEG2Stream::FrameIndex() {
    const AVFrame* F = FF->Frame;
    const int64_t Pts = F->pts;
    int64_t Index =
        Pts != AV_NOPTS_VALUE ? IndexOfTime(Pts) : (HaveLast ? LastIndex + 1 : SyncIndex);
    // Display order never goes back: a damaged time stamp must not send the reader in circles.
    if (HaveLast && Index <= LastIndex)
        Index = LastIndex + 1;
    LastIndex = Index;
    HaveLast = true;
    return Index;
}

void TMPEG2Stream::StartDecoding(int64_t SyncAt) {
    avcodec_flush_buffers(FF->Codec);
    Clock.Reset();
    FF->EofSent = false;
    Synced = true;
    Drained = HasFrame = HaveLast = false;
    SyncIndex = LastKeyIndex = SyncAt;
}

bool TMPEG2Stream::Reposition(int64_t Target) {
    // Find the last I-picture presented at or before the target, start the decoder there and
    // look at its first frame. Should that frame still lie after the target (a damaged
    // I-picture, time stamps out of step with the bytes), search again before that point;
    // decoding from the start of the stream is the last resort and always right.
    const int64_t Limit = ForwardLimit();
    int64_t Below = Size;
    for (int Try = 0;; ++Try) {
        TKeyPicture Key;
        const bool Found = Try < MaxSearchTries && Target > Limit &&
                           SearchKeyPicture(Target, Below, GopFrames, Key);
        if (Found) {
            StartDecoding(IndexOfTime(Key.Pts));
            FF->PacketHeld = true; // the I-picture's packet goes in first
        } else {
            if (!SeekDemuxer(0))
                return false;
            StartDecoding(0);
        }
        if (!DecodeNext())
            return true; // nothing decodable from here on: ReadFrame gives null
        FrameAt = FrameIndex();
        HasFrame = true;
        if (!Found || FrameAt <= Target)
            return true;
        Below = Key.SearchFrom;
    }
}

bool TMPEG2Stream::FindKeyPicture(int64_t From, TKeyPicture& Key) {
    if (!SeekDemuxer(From))
        return false;
    while (ReadVideoPacket()) {
        const AVPacket* P = FF->Packet;
        if (P->pts != AV_NOPTS_VALUE && PictureCodingType(P->data, P->size) == 1) {
            Key = {From, P->pts};
            return true;
        }
        if (P->pos >= 0 && P->pos - From > MaxSearchBytes)
            break;
    }
    return false;
}

bool TMPEG2Stream::SearchKeyPicture(int64_t Target, int64_t Below, int64_t Limit,
                                    TKeyPicture& Key) {
    // Halve the byte range [Low, Below) on the time stamps of I-pictures: the search from a
    // byte position finds the next I-picture, and a stream's pictures come in time order.
    // Stop as soon as one lies at most Limit frames (about a GOP) before the target: a probe
    // costs a seek and the parsing of a GOP, far less than decoding one.
    int64_t Low = 0;
    bool HaveBest = false;
    int64_t BestFrom = 0;
    TKeyPicture Probe;
    while (Below - Low > MinSearchSpan) {
        const int64_t Middle = Low + (Below - Low) / 2;
        if (!FindKeyPicture(Middle, Probe) || IndexOfTime(Probe.Pts) > Target) {
            Below = Middle;
            continue;
        }
        Low = BestFrom = Middle;
        HaveBest = true;
        if (Target - IndexOfTime(Probe.Pts) <= Limit) {
            Key = Probe;
            return true;
        }
    }
    // The last I-picture found before the target; its packet is read again.
    return HaveBest && FindKeyPicture(BestFrom, Key);
}

bool TMPEG2Stream::ReadBatch() {
    // One GOP: from the packet in hand to the next GOP header, at most MaxBatch packets.
    FF->ClearBatch();
    if (!FF->PacketHeld && !ReadVideoPacket())
        return false;
    do {
        FF->PacketHeld = false;
        AVPacket* Queued = av_packet_alloc();
        if (!Queued)
            return false;
        av_packet_move_ref(Queued, FF->Packet);
        FF->Batch.push_back(Queued);
        if (FF->Batch.size() >= MaxBatch || !ReadVideoPacket())
            break;
        FF->PacketHeld = true;
    } while (!StartsGop(FF->Packet));

    // Settle the time stamps: every picture gets the one of its display index.
    std::vector<TGopPicture> Pictures;
    std::vector<AVPacket*> Placed;
    for (AVPacket* Queued : FF->Batch) {
        TPictureStart Start;
        if (!ParsePictureStart(Queued->data, Queued->size, Start))
            continue;
        TGopPicture Picture;
        Picture.TemporalReference = Start.TemporalReference;
        Picture.GopHeader = Start.GopHeader;
        Picture.Bare = Start.Bare;
        Picture.Stamped = Queued->pts != AV_NOPTS_VALUE;
        Picture.StampIndex = Picture.Stamped ? IndexOfTime(Queued->pts) : 0;
        Pictures.push_back(Picture);
        Placed.push_back(Queued);
        if (Start.CodingType == 1 && Picture.Stamped) {
            // Learn the GOP length, which sets how far decoding forward still pays.
            const int64_t Distance = Picture.StampIndex - LastKeyIndex;
            if (Distance > 0 && Distance <= 300)
                GopFrames = std::max(GopFrames, Distance);
            LastKeyIndex = Picture.StampIndex;
        }
    }
    int64_t Base = 0;
    const bool Known = Clock.Place(Pictures, Base);
    for (size_t I = 0; I < Placed.size(); ++I)
        Placed[I]->pts = Known ? TimeOfIndex(Base + Pictures[I].TemporalReference) : AV_NOPTS_VALUE;
    return true;
}

bool TMPEG2Stream::DecodeNext() {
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
            // The end of the file: let the decoder give the pictures it still holds.
            avcodec_send_packet(FF->Codec, nullptr);
            FF->EofSent = true;
            continue;
        }
        // A damaged packet is refused or concealed; either way decoding goes on.
        avcodec_send_packet(FF->Codec, FF->Batch[FF->BatchNext++]);
    }
}

void TMPEG2Stream::Convert() {
    const AVFrame* F = FF->Frame;
    const int W = StreamInfo.Width, H = StreamInfo.Height;
    Picture.resize(static_cast<size_t>(W) * H * 3);
    // Whatever size a frame has, it is delivered in the size reported at open.
    FF->Scaler =
        sws_getCachedContext(FF->Scaler, F->width, F->height, static_cast<AVPixelFormat>(F->format),
                             W, H, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!FF->Scaler) {
        std::fill(Picture.begin(), Picture.end(), 0);
        return;
    }
    // Bottom row first: write the rows upwards from the end of the buffer.
    uint8_t* Rows[4] = {Picture.data() + static_cast<size_t>(H - 1) * W * 3, nullptr, nullptr,
                        nullptr};
    const int Strides[4] = {-W * 3, 0, 0, 0};
    sws_scale(FF->Scaler, F->data, F->linesize, 0, F->height, Rows, Strides);
}
