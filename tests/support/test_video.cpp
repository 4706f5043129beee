// Writes test streams with libavcodec's MPEG-2 video (and MP2 audio) encoders into
// libavformat's VOB muxer, the same kind of MPEG-2 program stream a DVD holds, into its
// transport stream muxer as broadcast recordings are, or as bare video. What the encoder
// does not write by itself (a recorder's first GOP, soft telecine, a 1088-line picture shown
// as 1080) is made by editing the headers of its packets before they are written.

#include "test_video.h"

#include "ffmpeg_handles.h"
#include "frame_code.h"

#include <QFile>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

void TestVideoFail(const std::string& What, int Code) {
    std::string Message = "Test video: " + What;
    if (Code < 0) {
        char Text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(Code, Text, sizeof Text);
        Message += std::string(" (") + Text + ")";
    }
    throw std::runtime_error(Message);
}

namespace {

[[noreturn]] void Fail(const std::string& What, int Code = 0) {
    TestVideoFail(What, Code);
}

void Check(int Code, const std::string& What) {
    TestVideoCheck(Code, What);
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

// display_vertical_size of the sequence display extension whose id byte is at H.
void SetDisplayHeight(uint8_t* H, int Height) {
    uint8_t* S = H + ((H[0] & 0x01) ? 4 : 1); // after the colour description, when there is one
    S[1] = static_cast<uint8_t>((S[1] & 0xFE) | ((Height >> 13) & 0x01));
    S[2] = static_cast<uint8_t>(Height >> 5);
    S[3] = static_cast<uint8_t>((S[3] & 0x07) | ((Height & 0x1F) << 3));
}

// Edits the headers in one encoded picture. Display: its place in display order.
void EditHeaders(const TTestVideoSpec& Spec, uint8_t* Data, int Size, int64_t Display,
                 bool FirstPicture) {
    for (int At = 0; At + 12 <= Size; ++At) {
        if (Data[At] != 0 || Data[At + 1] != 0 || Data[At + 2] != 1)
            continue;
        uint8_t* H = Data + At + 4;
        const uint8_t Code = Data[At + 3];
        if (Code == 0xB3 && Spec.SoftTelecine)
            H[3] = static_cast<uint8_t>((H[3] & 0xF0) | 4); // frame_rate_code 29.97
        else if (Code == 0xB5 && (H[0] >> 4) == 1 && Spec.SoftTelecine)
            H[1] &= static_cast<uint8_t>(~0x08); // progressive_sequence 0
        else if (Code == 0xB5 && (H[0] >> 4) == 2 && Spec.DisplayHeight > 0)
            SetDisplayHeight(H, Spec.DisplayHeight);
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

// The programs a stream carries: as Spec lists them, else one.
QList<TTestProgram> ProgramsOf(const TTestVideoSpec& Spec) {
    return Spec.Programs.isEmpty() ? QList<TTestProgram>{TTestProgram()} : Spec.Programs;
}

// One video of the stream, the video of one program.
struct TTrack {
    TCodec Codec;
    AVStream* Stream = nullptr;
    TTestProgram Program;
    int Written = 0; // pictures written
};

class TWriter {
public:
    TWriter(const QString& FileName, const TTestVideoSpec& Spec) : Spec(Spec) {
        // Quiet: the encoder's advice about VBV sizes is no news to a test, and the log level
        // is the whole process's, the decoder's under test too. Failures throw.
        av_log_set_level(AV_LOG_QUIET);
        const QList<TTestProgram> Programs = ProgramsOf(Spec);
        if (Spec.Container == TTestContainer::Elementary) {
            Bare.setFileName(FileName);
            if (!Bare.open(QIODevice::WriteOnly | QIODevice::Truncate))
                Fail("cannot create " + FileName.toStdString());
            Videos.push_back({OpenMpeg2Encoder(Spec, false), nullptr, Programs.front()});
            return;
        }
        const bool Transport = Spec.Container == TTestContainer::Transport;
        AVFormatContext* Raw = nullptr;
        const char* Muxer = Transport                               ? "mpegts"
                            : Spec.Container == TTestContainer::Dvd ? "dvd"
                                                                    : "vob";
        Check(avformat_alloc_output_context2(&Raw, nullptr, Muxer, nullptr),
              std::string("no ") + Muxer + " muxer in libavformat");
        Output.reset(Raw);
        if (!Transport) {
            // A DVD's multiplex rate: the muxer plans its buffers with it, and the sum of the
            // codecs' nominal rates it would guess under a constant quantiser is far too low.
            av_opt_set_int(Output->priv_data, "muxrate", 10080000, 0);
        } else {
            av_opt_set_int(Output->priv_data, "mpegts_m2ts_mode", Spec.M2ts ? 1 : 0, 0);
            // The stamps as given, without the muxer's own offset.
            if (Spec.FirstTimeStamp >= 0)
                av_opt_set_int(Output->priv_data, "mpegts_copyts", 1, 0);
        }
        const bool Global = Output->oformat->flags & AVFMT_GLOBALHEADER;
        for (const TTestProgram& Program : Programs) {
            if (!Spec.WithVideo)
                break;
            TCodec Codec = Program.Codec == TTestCodec::H264 ? OpenH264Encoder(Spec)
                                                             : OpenMpeg2Encoder(Spec, Global);
            AVStream* Stream = AddStream(Codec.get());
            Videos.push_back({std::move(Codec), Stream, Program});
            if (Transport && !Spec.Programs.isEmpty())
                AddToProgram(Program, Stream);
        }
        if (Spec.WithAudio || !Spec.WithVideo) {
            Audio = OpenAudioEncoder(Global);
            AudioStream = AddStream(Audio.get());
            if (Transport && !Spec.Programs.isEmpty())
                AddToProgram(Programs.front(), AudioStream);
        }
        Check(avio_open(&Output->pb, QFile::encodeName(FileName).constData(), AVIO_FLAG_WRITE),
              "cannot create " + FileName.toStdString());
        Check(avformat_write_header(Output.get(), nullptr), "cannot write the stream header");
    }

    void Write() {
        TFrame Picture(av_frame_alloc());
        if (!Videos.empty()) {
            Picture->format = AV_PIX_FMT_YUV420P;
            Picture->width = Spec.Width;
            Picture->height = Spec.Height;
            Picture->interlaced_frame = Spec.Interlaced;
            Picture->top_field_first = Spec.Interlaced;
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
        const AVRational Tick = TestFrameDuration(Spec.FrameRate);
        const int LeadIn = LeadInFrames(Spec);
        int64_t Samples = 0;
        for (int I = 0; I < LeadIn + Spec.Frames; ++I) {
            for (TTrack& Track : Videos) {
                Check(av_frame_make_writable(Picture.get()), "picture not writable");
                if (I < LeadIn)
                    PaintNoise(I + 1, Spec, Picture->data, Picture->linesize);
                else
                    PaintTestFrame(I - LeadIn + Track.Program.FirstCode, Spec, Picture->data,
                                   Picture->linesize);
                Picture->pts = I;
                Encode(Track.Codec.get(), Picture.get(),
                       [&](AVPacket* Packet) { WriteVideo(Track, Packet); });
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
                EncodeAudio(Sound.get());
            }
        }
        for (TTrack& Track : Videos)
            Encode(Track.Codec.get(), nullptr,
                   [&](AVPacket* Packet) { WriteVideo(Track, Packet); });
        for (int Copy = 1; Copy < Spec.Repeats; ++Copy)
            for (const TPacket& Kept : Copies) {
                TPacket Packet(av_packet_clone(Kept.get()));
                if (!Packet)
                    Fail("no memory for a picture");
                Packet->pts += int64_t{Copy} * Spec.Frames;
                Packet->dts += int64_t{Copy} * Spec.Frames;
                TTrack& First = Videos.front();
                Write(Packet.get(), First.Codec->time_base, First.Stream);
            }
        if (Audio)
            EncodeAudio(nullptr);
        if (Output)
            Check(av_write_trailer(Output.get()), "cannot finish the stream");
    }

private:
    AVStream* AddStream(const AVCodecContext* Codec) {
        AVStream* Stream = avformat_new_stream(Output.get(), nullptr);
        if (!Stream)
            Fail("no memory for a stream");
        Check(avcodec_parameters_from_context(Stream->codecpar, Codec), "stream setup");
        Stream->time_base = Codec->time_base;
        return Stream;
    }

    // The program of a transport stream and its service name (SDT), made on first use.
    void AddToProgram(const TTestProgram& Program, const AVStream* Stream) {
        AVProgram* Made = av_new_program(Output.get(), Program.Number);
        if (!Made)
            Fail("no memory for a program");
        if (!Program.Service.isEmpty()) {
            av_dict_set(&Made->metadata, "service_name", Program.Service.toUtf8().constData(), 0);
            av_dict_set(&Made->metadata, "service_provider", "Kadrel tests", 0);
        }
        av_program_add_stream_index(Output.get(), Program.Number, Stream->index);
    }

    template <typename Put> void Encode(AVCodecContext* Codec, const AVFrame* Frame, Put&& Take) {
        Check(avcodec_send_frame(Codec, Frame), "encoder refused a frame");
        TPacket Packet(av_packet_alloc());
        for (;;) {
            const int Result = avcodec_receive_packet(Codec, Packet.get());
            if (Result == AVERROR(EAGAIN) || Result == AVERROR_EOF)
                return;
            Check(Result, "encoder failed");
            Take(Packet.get());
        }
    }

    void EncodeAudio(const AVFrame* Sound) {
        Encode(Audio.get(), Sound,
               [&](AVPacket* Packet) { Write(Packet, Audio->time_base, AudioStream); });
    }

    void Write(AVPacket* Packet, AVRational TimeBase, AVStream* Stream) {
        av_packet_rescale_ts(Packet, TimeBase, Stream->time_base);
        if (Spec.FirstTimeStamp >= 0) {
            const int64_t Offset =
                av_rescale_q(Spec.FirstTimeStamp, AVRational{1, 90000}, Stream->time_base);
            Packet->pts += Offset;
            Packet->dts += Offset;
        }
        Packet->stream_index = Stream->index;
        Check(av_interleaved_write_frame(Output.get(), Packet), "muxer failed");
    }

    // A picture from the encoder (time stamps in frames): dropped, edited, then written.
    void WriteVideo(TTrack& Track, AVPacket* Packet) {
        const int LeadIn = LeadInFrames(Spec);
        if (Packet->pts < LeadIn || (Spec.KeepPictures > 0 && Track.Written >= Spec.KeepPictures))
            return;
        Packet->pts -= LeadIn;
        Packet->dts -= LeadIn;
        if (Track.Program.Codec == TTestCodec::Mpeg2) {
            Check(av_packet_make_writable(Packet), "picture not writable");
            EditHeaders(Spec, Packet->data, Packet->size, Packet->pts, Track.Written == 0);
        }
        ++Track.Written;
        if (Bare.isOpen()) {
            if (Bare.write(reinterpret_cast<const char*>(Packet->data), Packet->size) !=
                Packet->size)
                Fail("cannot write " + Bare.fileName().toStdString());
            return;
        }
        if (!Spec.SoftTelecine) {
            if (Spec.Repeats > 1)
                Copies.emplace_back(av_packet_clone(Packet));
            return Write(Packet, Track.Codec->time_base, Track.Stream);
        }
        // Soft telecine is stamped in fields of 29.97 f/s video.
        Packet->duration = Packet->pts % 2 ? 2 : 3;
        Packet->pts = TelecineField(Packet->pts);
        Packet->dts = TelecineField(Packet->dts);
        Write(Packet, AVRational{1001, 60000}, Track.Stream);
    }

    TTestVideoSpec Spec;
    TOutput Output;
    QFile Bare; // the elementary stream
    std::vector<TTrack> Videos;
    std::vector<TPacket> Copies; // the pictures written, to write again for Repeats
    TCodec Audio;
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
    if (Spec.Repeats > 1 &&
        (Spec.Gop != TTestGop::Closed || Spec.LeadingBFrames || Spec.SoftTelecine ||
         Spec.WithAudio || !Spec.WithVideo || Spec.Container != TTestContainer::Program))
        Fail("repeats need a program stream of video alone in closed GOPs");
    TWriter Writer(FileName, Spec);
    Writer.Write();
}

int TestShownHeight(const TTestVideoSpec& Spec) {
    return Spec.DisplayHeight > 0 ? Spec.DisplayHeight : Spec.Height;
}

double TestFrameRateValue(TTestFrameRate Rate) {
    return av_q2d(av_inv_q(TestFrameDuration(Rate)));
}

int64_t TelecineField(int64_t Index) {
    // Two pictures take 5 fields; floor division keeps negative decode times in order.
    const int64_t Pair = Index >= 0 ? Index / 2 : (Index - 1) / 2;
    return 5 * Pair + (Index - 2 * Pair) * 3;
}
