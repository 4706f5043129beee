// Writes test streams with libavcodec's MPEG-2 video (and MP2 audio) encoders into
// libavformat's VOB muxer, the same kind of MPEG-2 program stream a DVD holds, or as bare
// video. What the encoder does not write by itself (a recorder's first GOP, soft telecine)
// is made by editing the headers of its packets before they are written.

#include "test_video.h"

#include "frame_code.h"

#include <QFile>

#include <memory>
#include <random>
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
    case TTestFrameRate::Fps50:
        return {1, 50};
    case TTestFrameRate::Fps59_94:
        return {1001, 60000};
    case TTestFrameRate::Fps25:
        break;
    }
    return {1, 25};
}

AVColorSpace ColorspaceOf(TTestMatrix Matrix) {
    switch (Matrix) {
    case TTestMatrix::Bt709:
        return AVCOL_SPC_BT709;
    case TTestMatrix::Fcc:
        return AVCOL_SPC_FCC;
    case TTestMatrix::Smpte240m:
        return AVCOL_SPC_SMPTE240M;
    case TTestMatrix::Unspecified:
        break;
    }
    return AVCOL_SPC_UNSPECIFIED;
}

// Frames of noise before the recorder-style first GOP: the GOP before it, up to its two
// B-pictures. Noise makes the encoder predict those B-pictures from the I-picture after them
// alone, so they decode without the dropped GOP, as the closed GOP they then start claims.
int LeadInFrames(const TTestVideoSpec& Spec) {
    return Spec.LeadingBFrames ? Spec.GopSize - Spec.BFrames : 0;
}

void PaintNoise(int Seed, const TTestVideoSpec& Spec, uint8_t* const Planes[3],
                const int Strides[3]) {
    std::mt19937 Random(static_cast<uint32_t>(Seed));
    for (int Plane = 0; Plane < 3; ++Plane) {
        const int W = Plane ? Spec.Width / 2 : Spec.Width,
                  H = Plane ? Spec.Height / 2 : Spec.Height;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                Planes[Plane][Y * Strides[Plane] + X] = static_cast<uint8_t>(16 + Random() % 220);
    }
}

// Edits the headers in one encoded picture. Display: its place in display order.
void EditHeaders(const TTestVideoSpec& Spec, uint8_t* Data, int Size, int64_t Display,
                 bool FirstPicture) {
    for (int At = 0; At + 8 <= Size; ++At) {
        if (Data[At] != 0 || Data[At + 1] != 0 || Data[At + 2] != 1)
            continue;
        uint8_t* H = Data + At + 4;
        const uint8_t Code = Data[At + 3];
        if (Code == 0xB3 && Spec.SoftTelecine)
            H[3] = static_cast<uint8_t>((H[3] & 0xF0) | 4); // frame_rate_code 29.97
        else if (Code == 0xB5 && (H[0] >> 4) == 1 && Spec.SoftTelecine)
            H[1] &= static_cast<uint8_t>(~0x08); // progressive_sequence 0
        else if (Code == 0xB5 && (H[0] >> 4) == 8 && Spec.SoftTelecine) {
            // top_field_first and repeat_first_field of the 3:2 cadence T B T, B T, B T B, T B
            const int Phase = static_cast<int>(Display % 4);
            const bool Top = Phase == 0 || Phase == 3, Repeat = Phase % 2 == 0;
            H[3] = static_cast<uint8_t>((H[3] & ~0x82) | (Top ? 0x80 : 0) | (Repeat ? 0x02 : 0));
        } else if (Code == 0xB8 && FirstPicture && Spec.LeadingBFrames)
            H[3] |= 0x40; // closed_gop
        At += 3;
    }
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
    // The recorder-style first GOP is cut from an open GOP.
    if (Spec.Gop == TTestGop::Closed && !Spec.LeadingBFrames)
        C->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    // A matrix other than unspecified makes the encoder write a sequence display extension.
    C->colorspace = ColorspaceOf(Spec.Matrix);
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
        // Quiet: the encoder's advice about VBV sizes is no news to a test, and the log level
        // is the whole process's, the decoder's under test too. Failures throw.
        av_log_set_level(AV_LOG_QUIET);
        if (Spec.Container == TTestContainer::Elementary) {
            Bare.setFileName(FileName);
            if (!Bare.open(QIODevice::WriteOnly | QIODevice::Truncate))
                Fail("cannot create " + FileName.toStdString());
            Video = OpenVideoEncoder(Spec, false);
            return;
        }
        AVFormatContext* Raw = nullptr;
        const char* Muxer = Spec.Container == TTestContainer::Dvd ? "dvd" : "vob";
        Check(avformat_alloc_output_context2(&Raw, nullptr, Muxer, nullptr),
              std::string("no ") + Muxer + " muxer in libavformat");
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
        const int LeadIn = LeadInFrames(Spec);
        int64_t Samples = 0;
        for (int I = 0; I < LeadIn + Spec.Frames; ++I) {
            if (Video) {
                Check(av_frame_make_writable(Picture.get()), "picture not writable");
                if (I < LeadIn)
                    PaintNoise(I + 1, Spec, Picture->data, Picture->linesize);
                else
                    PaintTestFrame(I - LeadIn + 1, Spec, Picture->data, Picture->linesize);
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
        if (Output)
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
            if (Codec == Video.get())
                WriteVideo(Packet.get());
            else
                Write(Packet.get(), Codec->time_base, Stream);
        }
    }

    void Write(AVPacket* Packet, AVRational TimeBase, AVStream* Stream) {
        av_packet_rescale_ts(Packet, TimeBase, Stream->time_base);
        Packet->stream_index = Stream->index;
        Check(av_interleaved_write_frame(Output.get(), Packet), "muxer failed");
    }

    // A picture from the encoder (time stamps in frames): dropped, edited, then written.
    void WriteVideo(AVPacket* Packet) {
        const int LeadIn = LeadInFrames(Spec);
        if (Packet->pts < LeadIn || (Spec.KeepPictures > 0 && Written >= Spec.KeepPictures))
            return;
        Packet->pts -= LeadIn;
        Packet->dts -= LeadIn;
        Check(av_packet_make_writable(Packet), "picture not writable");
        EditHeaders(Spec, Packet->data, Packet->size, Packet->pts, Written == 0);
        ++Written;
        if (Bare.isOpen()) {
            if (Bare.write(reinterpret_cast<const char*>(Packet->data), Packet->size) !=
                Packet->size)
                Fail("cannot write " + Bare.fileName().toStdString());
            return;
        }
        if (!Spec.SoftTelecine)
            return Write(Packet, Video->time_base, VideoStream);
        // Soft telecine is stamped in fields of 29.97 f/s video.
        Packet->duration = Packet->pts % 2 ? 2 : 3;
        Packet->pts = TelecineField(Packet->pts);
        Packet->dts = TelecineField(Packet->dts);
        Write(Packet, AVRational{1001, 60000}, VideoStream);
    }

    TTestVideoSpec Spec;
    TOutput Output;
    QFile Bare;      // the elementary stream
    int Written = 0; // pictures written
    TCodec Video, Audio;
    AVStream* VideoStream = nullptr;
    AVStream* AudioStream = nullptr;
};

} // namespace

void WriteTestVideo(const QString& FileName, const TTestVideoSpec& Spec) {
    if (Spec.WithVideo && (Spec.Width <= 0 || Spec.Height <= 0 || Spec.Frames <= 0))
        Fail("a video needs a size and frames");
    if (Spec.LeadingBFrames && Spec.BFrames != 2)
        Fail("the recorder-style first GOP needs two B-frames");
    if (Spec.SoftTelecine && Spec.FrameRate != TTestFrameRate::Fps23_976)
        Fail("soft telecine needs film at 23.976 f/s");
    TWriter Writer(FileName, Spec);
    Writer.Write();
}

double TestFrameRateValue(TTestFrameRate Rate) {
    return av_q2d(av_inv_q(FrameDuration(Rate)));
}

int64_t TelecineField(int64_t Index) {
    // Two pictures take 5 fields; floor division keeps negative decode times in order.
    const int64_t Pair = Index >= 0 ? Index / 2 : (Index - 1) / 2;
    return 5 * Pair + (Index - 2 * Pair) * 3;
}

namespace {

struct TInputDeleter {
    void operator()(AVFormatContext* F) const { avformat_close_input(&F); }
};
using TInput = std::unique_ptr<AVFormatContext, TInputDeleter>;

// The file opened by libavformat by itself, and its video stream.
TInput OpenInput(const QString& FileName, int& Stream) {
    AVFormatContext* Raw = nullptr;
    Check(avformat_open_input(&Raw, QFile::encodeName(FileName).constData(), nullptr, nullptr),
          "cannot open " + FileName.toStdString());
    TInput Input(Raw);
    Check(avformat_find_stream_info(Raw, nullptr), "no stream information");
    Stream = av_find_best_stream(Raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    Check(Stream, "no video stream");
    return Input;
}

} // namespace

int64_t FirstVideoTimeStamp(const QString& FileName) {
    int Stream = -1;
    const TInput Input = OpenInput(FileName, Stream);
    TPacket Packet(av_packet_alloc());
    while (av_read_frame(Input.get(), Packet.get()) >= 0) {
        const int64_t Pts = Packet->pts;
        const bool Video = Packet->stream_index == Stream;
        av_packet_unref(Packet.get());
        if (Video && Pts != AV_NOPTS_VALUE)
            return av_rescale_q(Pts, Input->streams[Stream]->time_base, AVRational{1, 90000});
    }
    Fail("no video time stamp");
}

TTestYuvPicture DecodeReferencePicture(const QString& FileName, int Index) {
    int Stream = -1;
    const TInput Owner = OpenInput(FileName, Stream);
    AVFormatContext* Input = Owner.get();
    const AVCodec* Codec = avcodec_find_decoder(Input->streams[Stream]->codecpar->codec_id);
    if (!Codec)
        Fail("no decoder");
    TCodec Decoder(avcodec_alloc_context3(Codec));
    Check(avcodec_parameters_to_context(Decoder.get(), Input->streams[Stream]->codecpar),
          "decoder setup");
    Check(avcodec_open2(Decoder.get(), Codec, nullptr), "cannot open the decoder");
    TPacket Packet(av_packet_alloc());
    TFrame Frame(av_frame_alloc());
    int Decoded = 0;
    bool Ended = false;
    for (;;) {
        const int Got = avcodec_receive_frame(Decoder.get(), Frame.get());
        if (Got == 0 && Decoded++ == Index)
            break;
        if (Got == 0)
            continue;
        if (Got != AVERROR(EAGAIN) || Ended)
            Fail("the stream has no such frame");
        if (av_read_frame(Input, Packet.get()) < 0) {
            avcodec_send_packet(Decoder.get(), nullptr);
            Ended = true;
        } else {
            if (Packet->stream_index == Stream)
                avcodec_send_packet(Decoder.get(), Packet.get());
            av_packet_unref(Packet.get());
        }
    }
    if (Frame->format != AV_PIX_FMT_YUV420P)
        Fail("not a 4:2:0 picture");
    TTestYuvPicture Picture;
    Picture.Width = Frame->width;
    Picture.Height = Frame->height;
    auto Plane = [&](int P, int W, int H) {
        QByteArray Bytes;
        for (int Y = 0; Y < H; ++Y)
            Bytes.append(reinterpret_cast<const char*>(Frame->data[P] + Y * Frame->linesize[P]), W);
        return Bytes;
    };
    Picture.Y = Plane(0, Picture.Width, Picture.Height);
    Picture.U = Plane(1, Picture.Width / 2, Picture.Height / 2);
    Picture.V = Plane(2, Picture.Width / 2, Picture.Height / 2);
    return Picture;
}
