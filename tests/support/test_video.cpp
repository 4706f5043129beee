// Writes test streams with libavcodec's MPEG-2 video (and MP2 audio) encoders into
// libavformat's VOB muxer, the same kind of MPEG-2 program stream a DVD holds.

#include "test_video.h"

#include "frame_code.h"

#include <QFile>

#include <memory>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace {

[[noreturn]] void Fail(const std::string& What, int Code = 0) {
    std::string Message = "Test video: " + What;
    if (Code < 0) {
        char Text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(Code, Text, sizeof Text);
        Message += std::string(" (") + Text + ")";
    }
    throw std::runtime_error(Message);
}

void Check(int Code, const std::string& What) {
    if (Code < 0)
        Fail(What, Code);
}

struct TCodecDeleter {
    void operator()(AVCodecContext* C) const { avcodec_free_context(&C); }
};
struct TFrameDeleter {
    void operator()(AVFrame* F) const { av_frame_free(&F); }
};
struct TPacketDeleter {
    void operator()(AVPacket* P) const { av_packet_free(&P); }
};
struct TOutputDeleter {
    void operator()(AVFormatContext* F) const {
        if (F->pb)
            avio_closep(&F->pb);
        avformat_free_context(F);
    }
};
using TCodec = std::unique_ptr<AVCodecContext, TCodecDeleter>;
using TFrame = std::unique_ptr<AVFrame, TFrameDeleter>;
using TPacket = std::unique_ptr<AVPacket, TPacketDeleter>;
using TOutput = std::unique_ptr<AVFormatContext, TOutputDeleter>;

AVRational FrameDuration(TTestFrameRate Rate) {
    switch (Rate) {
    case TTestFrameRate::Fps29_97:
        return {1001, 30000};
    case TTestFrameRate::Fps23_976:
        return {1001, 24000};
    case TTestFrameRate::Fps25:
        break;
    }
    return {1, 25};
}

TCodec OpenVideoEncoder(const TTestVideoSpec& Spec, bool GlobalHeader) {
    const AVCodec* Codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    if (!Codec)
        Fail("no MPEG-2 encoder in libavcodec");
    TCodec C(avcodec_alloc_context3(Codec));
    C->width = Spec.Width;
    C->height = Spec.Height;
    C->pix_fmt = AV_PIX_FMT_YUV420P;
    C->time_base = FrameDuration(Spec.FrameRate);
    C->framerate = av_inv_q(C->time_base);
    // MPEG-2 codes the display aspect; libavcodec takes it as the sample aspect that gives it.
    const AVRational Display =
        Spec.Aspect == TTestAspect::Ratio16x9 ? AVRational{16, 9} : AVRational{4, 3};
    C->sample_aspect_ratio = av_mul_q(Display, AVRational{Spec.Height, Spec.Width});
    C->gop_size = Spec.GopSize;
    C->max_b_frames = Spec.BFrames;
    // A regular GOP pattern: no extra I-frames at scene changes (closed GOPs require this).
    av_opt_set_int(C.get(), "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
    if (Spec.Gop == TTestGop::Closed)
        C->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    if (Spec.BitRateKbit > 0) {
        C->bit_rate = int64_t{Spec.BitRateKbit} * 1000;
        C->rc_min_rate = C->rc_max_rate = C->bit_rate;
        C->rc_buffer_size = static_cast<int>(std::min<int64_t>(C->bit_rate / 2, 1835008));
        C->rc_initial_buffer_occupancy = C->rc_buffer_size * 3 / 4;
    } else {
        C->flags |= AV_CODEC_FLAG_QSCALE;
        C->global_quality = FF_QP2LAMBDA * 4;
    }
    if (GlobalHeader)
        C->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(C.get(), Codec, nullptr), "cannot open the MPEG-2 encoder");
    return C;
}

TCodec OpenAudioEncoder(bool GlobalHeader) {
    const AVCodec* Codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!Codec)
        Fail("no MP2 encoder in libavcodec");
    TCodec C(avcodec_alloc_context3(Codec));
    C->sample_fmt = AV_SAMPLE_FMT_S16;
    C->sample_rate = 48000;
    C->bit_rate = 192000;
    av_channel_layout_default(&C->ch_layout, 2);
    C->time_base = {1, 48000};
    if (GlobalHeader)
        C->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(C.get(), Codec, nullptr), "cannot open the MP2 encoder");
    return C;
}

class TWriter {
public:
    TWriter(const QString& FileName, const TTestVideoSpec& Spec) : Spec(Spec) {
        // Errors only: the encoder's advice about VBV sizes is no news to a test.
        av_log_set_level(AV_LOG_ERROR);
        AVFormatContext* Raw = nullptr;
        Check(avformat_alloc_output_context2(&Raw, nullptr, "vob", nullptr),
              "no VOB muxer in libavformat");
        Output.reset(Raw);
        // A DVD's multiplex rate: the muxer plans its buffers with it, and the sum of the
        // codecs' nominal rates it would guess under a constant quantiser is far too low.
        av_opt_set_int(Output->priv_data, "muxrate", 10080000, 0);
        const bool Global = Output->oformat->flags & AVFMT_GLOBALHEADER;
        if (Spec.WithVideo)
            Video = AddStream(OpenVideoEncoder(Spec, Global), VideoStream);
        if (Spec.WithAudio || !Spec.WithVideo)
            Audio = AddStream(OpenAudioEncoder(Global), AudioStream);
        Check(avio_open(&Output->pb, QFile::encodeName(FileName).constData(), AVIO_FLAG_WRITE),
              "cannot create " + FileName.toStdString());
        Check(avformat_write_header(Output.get(), nullptr), "cannot write the stream header");
    }

    void Write() {
        TFrame Picture(av_frame_alloc());
        if (Video) {
            Picture->format = AV_PIX_FMT_YUV420P;
            Picture->width = Spec.Width;
            Picture->height = Spec.Height;
            Check(av_frame_get_buffer(Picture.get(), 0), "no memory for a picture");
        }
        TFrame Sound(av_frame_alloc());
        if (Audio) {
            Sound->format = AV_SAMPLE_FMT_S16;
            Sound->nb_samples = Audio->frame_size;
            Sound->sample_rate = Audio->sample_rate;
            Check(av_channel_layout_copy(&Sound->ch_layout, &Audio->ch_layout), "channel layout");
            Check(av_frame_get_buffer(Sound.get(), 0), "no memory for sound");
        }
        const AVRational Tick = FrameDuration(Spec.FrameRate);
        int64_t Samples = 0;
        for (int I = 0; I < Spec.Frames; ++I) {
            if (Video) {
                Check(av_frame_make_writable(Picture.get()), "picture not writable");
                PaintTestFrame(I + 1, Spec, Picture->data, Picture->linesize);
                Picture->pts = I;
                Encode(Video.get(), VideoStream, Picture.get());
            }
            // Audio up to the end of this frame's time, so the muxer interleaves evenly.
            const int64_t Until = av_rescale_q(I + 1, Tick, AVRational{1, 48000});
            while (Audio && Samples < Until) {
                Check(av_frame_make_writable(Sound.get()), "sound not writable");
                // A quiet square wave: some signal to code, no silence tricks.
                auto* S = reinterpret_cast<int16_t*>(Sound->data[0]);
                for (int K = 0; K < Sound->nb_samples * 2; ++K)
                    S[K] = ((Samples + K / 2) / 50) % 2 ? 1000 : -1000;
                Sound->pts = Samples;
                Samples += Sound->nb_samples;
                Encode(Audio.get(), AudioStream, Sound.get());
            }
        }
        if (Video)
            Encode(Video.get(), VideoStream, nullptr);
        if (Audio)
            Encode(Audio.get(), AudioStream, nullptr);
        Check(av_write_trailer(Output.get()), "cannot finish the stream");
    }

private:
    TCodec AddStream(TCodec Codec, AVStream*& Stream) {
        Stream = avformat_new_stream(Output.get(), nullptr);
        if (!Stream)
            Fail("no memory for a stream");
        Check(avcodec_parameters_from_context(Stream->codecpar, Codec.get()), "stream setup");
        Stream->time_base = Codec->time_base;
        return Codec;
    }

    void Encode(AVCodecContext* Codec, AVStream* Stream, const AVFrame* Frame) {
        Check(avcodec_send_frame(Codec, Frame), "encoder refused a frame");
        TPacket Packet(av_packet_alloc());
        for (;;) {
            const int Result = avcodec_receive_packet(Codec, Packet.get());
            if (Result == AVERROR(EAGAIN) || Result == AVERROR_EOF)
                return;
            Check(Result, "encoder failed");
            av_packet_rescale_ts(Packet.get(), Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            Check(av_interleaved_write_frame(Output.get(), Packet.get()), "muxer failed");
        }
    }

    TTestVideoSpec Spec;
    TOutput Output;
    TCodec Video, Audio;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
};

} // namespace

void WriteTestVideo(const QString& FileName, const TTestVideoSpec& Spec) {
    if (Spec.WithVideo && (Spec.Width <= 0 || Spec.Height <= 0 || Spec.Frames <= 0))
        Fail("a video needs a size and frames");
    TWriter Writer(FileName, Spec);
    Writer.Write();
}

double TestFrameRateValue(TTestFrameRate Rate) {
    return av_q2d(av_inv_q(FrameDuration(Rate)));
}
