#include "video/mpeg2_stream.h"

#include "video/dvd_title_stream.h"
#include "video/mpeg2_headers.h"
#include "video/mpeg2_source.h"
#include "video/mpeg2_stream_ffmpeg.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Tries of the time-stamp search (each one starts before the last) before it falls back to
// decoding from the start of the stream. Only damaged streams need more than one.
constexpr int MaxSearchTries = 8;

// Every picture is decoded into a zeroed buffer. The concealment of a damaged picture may
// leave parts of it unwritten, and a buffer from the decoder's pool still holds whichever
// picture it held before, which depends on how the decoder got there: zeroed, a picture is
// the same whether reached by stepping or by going to it.
int ZeroedBuffer(AVCodecContext* Codec, AVFrame* Frame, int Flags) {
    const int Result = avcodec_default_get_buffer2(Codec, Frame, Flags);
    for (int I = 0; Result == 0 && I < AV_NUM_DATA_POINTERS && Frame->buf[I]; ++I)
        std::memset(Frame->buf[I]->data, 0, Frame->buf[I]->size);
    return Result;
}

void QuietFFmpeg() {
    // FFmpeg's log is process-wide and its messages about damaged input are no news to a
    // user: quiet, whatever the stream.
    static std::once_flag Once;
    std::call_once(Once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

Mpeg2Stream::Mpeg2Stream() {
    QuietFFmpeg();
}

Mpeg2Stream::~Mpeg2Stream() = default;

bool Mpeg2Stream::IsOpen() const {
    return FF != nullptr;
}

int64_t Mpeg2Stream::FileSize() const {
    return Source ? Source->Size() : 0;
}

int64_t Mpeg2Stream::BytesRead() const {
    return Source ? Source->BytesRead() : 0;
}

void Mpeg2Stream::Close() {
    FF.reset();
    Source.reset();
    StreamInfo = Mpeg2StreamInfo();
    FirstPts = FoundAt = CurrentPosition = GopBytes = LastKeyField = 0;
    NoStampFrom = INT64_MAX;
    GopFrames = 15;
    FewStamps = CountDone = false;
    CountedKeys.clear();
    CountClock = GopClock();
    CountedTo = 0;
    CountOrigin = PendingGopField = -1;
    NextIndex = 0;
    PastEnd = Synced = Drained = Converted = false;
    Held = Waiting = DecodedPicture();
    Picture.clear();
    Picture.shrink_to_fit();
}

Mpeg2Stream::OpenResult Mpeg2Stream::Open(const QString& FileName, int Program) {
    Close();
    return Open(OpenMPEG2Source(FileName, Program));
}

Mpeg2Stream::OpenResult Mpeg2Stream::OpenDvdTitle(const QString& Path, int Title) {
    // Closed first: a disc that cannot be read leaves no stream open.
    Close();
    return Open(OpenDvdTitleSource(Path, Title));
}

Mpeg2Stream::OpenResult Mpeg2Stream::Open(std::unique_ptr<Mpeg2Source> Ready) {
    Close();
    Source = std::move(Ready);
    if (!Source || !OpenDecoder()) {
        Close();
        return OpenResult::NotOpened;
    }
    // The picture as shown: its facts from the lines shown, not the coded ones.
    MpegSequenceHeader Header = Source->Header();
    StreamInfo.CodedHeight = Header.Height;
    Header.Height = ShownHeight(Header);
    StreamInfo.Width = Header.Width;
    StreamInfo.Height = Header.Height;
    StreamInfo.RateNum = Header.RateNum;
    StreamInfo.RateDen = Header.RateDen;
    StreamInfo.Progressive = Header.Progressive;
    StreamInfo.DisplayRatio = DisplayRatioOf(Header);
    if (StreamInfo.DisplayRatio <= 0 && Header.Width > 0 && Header.Height > 0)
        StreamInfo.DisplayRatio = static_cast<double>(Header.Width) / Header.Height;
    StreamInfo.DisplayAspect = DisplayAspectOf(Header);
    if (!StreamInfo.DisplayAspect.isValid())
        StreamInfo.DisplayAspect = Fraction(Header.Width, Header.Height);
    FindOrigin();
    return OpenResult::Opened;
}

bool Mpeg2Stream::OpenDecoder() {
    auto Fresh = std::make_unique<FFmpegContext>();
    if (!Fresh->Packet || !Fresh->Frame || !Fresh->Held)
        return false;
    const MpegSequenceHeader& Header = Source->Header();
    const bool Mpeg1 = Header.Width > 0 && !Header.Mpeg2;
    const AVCodec* Codec =
        avcodec_find_decoder(Mpeg1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
    Fresh->Codec = Codec ? avcodec_alloc_context3(Codec) : nullptr;
    if (!Fresh->Codec)
        return false;
    Fresh->Codec->thread_count = 1;
    Fresh->Codec->get_buffer2 = ZeroedBuffer;
    if (avcodec_open2(Fresh->Codec, Codec, nullptr) < 0)
        return false;
    FF = std::move(Fresh);
    return true;
}

void Mpeg2Stream::FindOrigin() {
    // Frame 0 is the first picture a decoder shows: with leading B-pictures of a closed GOP
    // that is not the first picture in the file; where the first pictures cannot be decoded
    // (a file cut inside a GOP) it is the first one that can. So decode from the start and
    // take the time of the first picture that comes out; until then the first stamp counts.
    int64_t Pts = 0;
    if (FindStamp(0, Pts))
        FirstPts = Pts;
    // A stream whose first I-picture carries no time stamp (a raw stream muxed without
    // generated stamps stamps none of them) cannot be searched on them: it is searched on its
    // counted I-pictures instead.
    KeyPicture Key;
    FewStamps = !Source->Indexed() && !ReadKeyPicture(0, MaxGapBytes, AV_NOPTS_VALUE, Key);
    if (SeekSource(0)) {
        StartDecoding(0);
        if (DecodeNext() && FF->Frame->pts != AV_NOPTS_VALUE)
            FirstPts = FF->Frame->pts;
    }
    Synced = false; // the first ReadFrame starts afresh, on the final origin
    NextIndex = FoundAt = CurrentPosition = 0;
}

int64_t Mpeg2Stream::OriginTime() const {
    if (!Source || Source->Indexed())
        return 0;
    return av_rescale_q(FirstPts, AVRational{Source->TimeBaseNum(), Source->TimeBaseDen()},
                        AVRational{1, 90000});
}

int64_t Mpeg2Stream::FieldOfTime(int64_t Pts) const {
    // Fields since frame 0, to the nearest: the muxer rounds each time stamp to a whole tick,
    // and a field of 29.97 f/s video lasts 1501.5 ticks of 90 kHz.
    return av_rescale_rnd(Pts - FirstPts, int64_t{Source->TimeBaseNum()} * 2 * StreamInfo.RateNum,
                          int64_t{Source->TimeBaseDen()} * StreamInfo.RateDen, AV_ROUND_NEAR_INF);
}

int64_t Mpeg2Stream::TimeOfField(int64_t Field) const {
    return FirstPts + av_rescale_rnd(Field, int64_t{Source->TimeBaseDen()} * StreamInfo.RateDen,
                                     int64_t{Source->TimeBaseNum()} * 2 * StreamInfo.RateNum,
                                     AV_ROUND_NEAR_INF);
}

int64_t Mpeg2Stream::FrameOfTime(int64_t Pts) const {
    return FrameOfField(FieldOfTime(Pts));
}

bool Mpeg2Stream::SeekSource(int64_t Position) {
    av_packet_unref(FF->Packet);
    FF->PacketHeld = false;
    FF->ClearBatch();
    return Source->Seek(Position);
}

bool Mpeg2Stream::ReadVideoPacket() {
    av_packet_unref(FF->Packet);
    FF->PacketHeld = false;
    return Source->Read(FF->Packet);
}

bool Mpeg2Stream::FindStamp(int64_t From, int64_t& Pts) {
    // Where a read found no picture up to the end of the file, or up to where an earlier one
    // found none, the file holds none from there on: the duration scan, which seeks back from
    // the end in small steps, then reads a tail of audio or garbage once, not once a step.
    if (From >= NoStampFrom || !SeekSource(From))
        return false;
    const int64_t Left = NoStampFrom - From;
    const int64_t Bound = Left > MaxGapBytes ? MaxGapBytes : Left + MinSearchSpan;
    Source->Allow(Bound);
    while (ReadVideoPacket()) {
        const AVPacket* P = FF->Packet;
        if (P->pts != AV_NOPTS_VALUE && PictureCodingType(P->data, P->size) != 0) {
            Pts = P->pts;
            return true;
        }
    }
    if (!Source->Starved() || From + Bound >= NoStampFrom)
        NoStampFrom = From;
    return false;
}

bool Mpeg2Stream::SeekToByte(int64_t Position) {
    if (!IsOpen())
        return false;
    CurrentPosition = Position;
    if (Position <= 0) {
        // The start: frame 0. The decoder keeps what it holds; ReadFrame decides whether it
        // can go on from there.
        NextIndex = FoundAt = 0;
        PastEnd = false;
        return true;
    }
    Synced = false;
    PastEnd = true;
    int64_t Pts = 0;
    if (Position > Source->Size() || !FindStamp(Position, Pts))
        return false;
    FoundAt = NextIndex = std::max<int64_t>(0, FrameOfTime(Pts));
    PastEnd = false;
    return true;
}

void Mpeg2Stream::SkipFrames(int64_t Count) {
    NextIndex += Count;
}

int64_t Mpeg2Stream::ForwardLimit() const {
    // Decoding forward beats a search while the target is within about two GOPs (at least a
    // second): the search costs a dozen seeks with a GOP parsed after each, and up to a GOP
    // of decoding.
    if (DecodeEverything)
        return INT64_MAX;
    return std::max<int64_t>(2 * GopFrames, StreamInfo.RateNum / StreamInfo.RateDen);
}

bool Mpeg2Stream::CanDecodeTo(int64_t Target) const {
    // Decoding forward reaches the target when the held picture is not past it (its picture
    // is the held one or a later one), and pays while it is near.
    if (!Synced || (!Held.Have && !Waiting.Have))
        return false;
    if ((Held.Have ? Held.Frame : Waiting.Frame) > Target)
        return false;
    if (Drained && !Waiting.Have)
        return true; // decoded to the end: the target is the last picture or past it
    return Target - (Waiting.Have ? Waiting.Frame : Held.Frame) <= ForwardLimit();
}

const uint8_t* Mpeg2Stream::ReadFrame() {
    const int64_t Target = NextIndex;
    NextIndex = Target + 1;
    if (!IsOpen() || PastEnd)
        return nullptr;
    if (!CanDecodeTo(Target) && !Reposition(Target))
        return nullptr;

    // Decode until the held picture is due at the target itself, or the waiting one after it:
    // the held one is the answer. (Pictures last two fields or more, so no later one can be
    // due at the frame of a held one; only a gap needs the look at the next.)
    for (;;) {
        if (Held.Have && Held.Frame == Target)
            break;
        if (!Waiting.Have) {
            if (!DecodeNext())
                break;
            TakeFrame();
        }
        if (Waiting.Frame > Target)
            break;
        HoldFrame();
    }
    if (!Held.Have || Held.Frame > Target)
        return nullptr;
    // Past the end: the last picture's display time is over.
    if (Drained && !Waiting.Have && 2 * Target >= Held.Field + Held.Fields)
        return nullptr;
    if (!Converted) {
        Convert();
        Converted = true;
    }
    CurrentPosition = Source->Tell();
    return Picture.data();
}

void Mpeg2Stream::StartDecoding(int64_t SyncAt) {
    avcodec_flush_buffers(FF->Codec);
    Clock.Reset();
    // Decoding from a counted I-picture: its GOP's pictures are placed from where the GOP
    // starts, their stamps being too few to tell.
    if (PendingGopField >= 0)
        Clock.StartAt(PendingGopField);
    PendingGopField = -1;
    FF->EofSent = false;
    Synced = true;
    Drained = Converted = false;
    Held = Waiting = DecodedPicture();
    SyncField = LastKeyField = SyncAt;
}

bool Mpeg2Stream::Reposition(int64_t Target) {
    // Find the last I-picture shown at or before the target, start the decoder there and
    // look at its first picture. Should that still lie after the target (a damaged
    // I-picture, time stamps out of step with the bytes), search again before that point;
    // decoding from the start of the stream is the last resort and always right. An
    // I-picture that was damaged (lost packets) is concealed from the picture before it:
    // decoding then starts a GOP earlier, so it is concealed as when stepping through.
    const int64_t Limit = ForwardLimit();
    int64_t Below = Source->Size() + 1;
    for (int Try = 0;; ++Try) {
        KeyPicture Key;
        const bool Found = Try < MaxSearchTries && Target > Limit && FindKeyFor(Target, Below, Key);
        if (Found)
            StartDecoding(FieldOfTime(Key.Pts));
        else {
            if (!SeekSource(0))
                return false;
            StartDecoding(0);
        }
        if (!DecodeNext())
            return true; // nothing decodable from here on: ReadFrame gives null
        const bool Damaged = FF->Frame->decode_error_flags != 0;
        TakeFrame();
        if (!Found || (Waiting.Frame <= Target && !Damaged))
            return true;
        Below = Key.SearchFrom;
    }
}
