// The reference the decoder's tests compare with: a stream as libavformat and libavcodec read
// and decode it by themselves, from its start, into zeroed picture buffers.

#include "test_video.h"

#include "ffmpeg_handles.h"

#include <QFile>

#include <cstring>
#include <functional>

namespace {

// The file opened by libavformat by itself, and the video stream: of program number Program
// of a transport stream, else the one libavformat names best.
TInput OpenInput(const QString& FileName, int Program, int& Stream) {
    AVFormatContext* Raw = nullptr;
    TestVideoCheck(
        avformat_open_input(&Raw, QFile::encodeName(FileName).constData(), nullptr, nullptr),
        "cannot open " + FileName.toStdString());
    // Raw passes to TInput only once the open has returned, and from then on TInput frees it.
    TInput Input(Raw);
    TestVideoCheck(avformat_find_stream_info(Raw, nullptr), "no stream information");
    Stream = -1;
    // The program search runs only for a non-zero Program. Inside a matching program, the first
    // video stream is taken, and the search then goes on through any later programs.
    for (unsigned P = 0; P < Raw->nb_programs && Program != 0; ++P) {
        const AVProgram* Found = Raw->programs[P];
        for (unsigned I = 0; Found->program_num == Program && I < Found->nb_stream_indexes; ++I)
            if (Raw->streams[Found->stream_index[I]]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                Stream = static_cast<int>(Found->stream_index[I]);
                break;
            }
    }
    // Program 0 means the stream libavformat ranks best rather than a program number. The function
    // gives a negative error code when there is no video stream.
    if (Program == 0)
        Stream = av_find_best_stream(Raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Stream is still -1 when the numbered program had no video. That value, or an error from
    // av_find_best_stream, goes to the same check as the library's error codes.
    TestVideoCheck(Stream, "no video stream");
    return Input;
}

// Picture buffers as the decoder under test gets them: zeroed, so what the concealment of a
// damaged picture leaves unwritten reads the same, however the buffer pool was used before.
int ZeroedBuffer(AVCodecContext* Codec, AVFrame* Frame, int Flags) {
    const int Result = avcodec_default_get_buffer2(Codec, Frame, Flags);
    // Clears every buffer reference of the frame, not only its visible bytes. The loop stops at
    // the first empty reference, or at once when allocation failed.
    for (int I = 0; Result == 0 && I < AV_NUM_DATA_POINTERS && Frame->buf[I]; ++I)
        std::memset(Frame->buf[I]->data, 0, Frame->buf[I]->size);
    return Result;
}

// Decodes the video from the start and hands every picture, in display order, to Take until
// it returns false.
void DecodeReference(const QString& FileName, int Program,
                     const std::function<bool(const AVFrame&, AVRational)>& Take) {
    int Stream = -1;
    const TInput Owner = OpenInput(FileName, Program, Stream);
    AVFormatContext* Input = Owner.get();
    const AVCodecParameters* Par = Input->streams[Stream]->codecpar;
    const AVCodec* Codec = avcodec_find_decoder(Par->codec_id);
    if (!Codec)
        TestVideoFail("no decoder");
    TCodec Decoder(avcodec_alloc_context3(Codec));
    TestVideoCheck(avcodec_parameters_to_context(Decoder.get(), Par), "decoder setup");
    // Set before avcodec_open2 so that every picture comes from ZeroedBuffer.
    Decoder->get_buffer2 = ZeroedBuffer;
    TestVideoCheck(avcodec_open2(Decoder.get(), Codec, nullptr), "cannot open the decoder");
    TPacket Packet(av_packet_alloc());
    TFrame Frame(av_frame_alloc());
    bool Ended = false;
    // Each turn first takes a ready picture, and reads one packet only when the decoder asks for
    // input with EAGAIN. When Take returns false, decoding stops partway through the stream.
    for (;;) {
        const int Got = avcodec_receive_frame(Decoder.get(), Frame.get());
        if (Got == 0) {
            if (!Take(*Frame, Input->streams[Stream]->time_base))
                return;
            continue;
        }
        // Any other code ends decoding, such as AVERROR_EOF once the flush is done. Ended also
        // stops the loop if EAGAIN comes after the flush.
        if (Got != AVERROR(EAGAIN) || Ended)
            return;
        if (av_read_frame(Input, Packet.get()) < 0) {
            // The null packet flushes the decoder, so pictures it holds back for reordering still
            // come out.
            avcodec_send_packet(Decoder.get(), nullptr);
            Ended = true;
        } else {
            // Packets of other streams are skipped, and every packet is unreferenced once it has
            // been handled.
            if (Packet->stream_index == Stream)
                avcodec_send_packet(Decoder.get(), Packet.get());
            av_packet_unref(Packet.get());
        }
    }
}

TTestYuvPicture PictureOf(const AVFrame& Frame, AVRational TimeBase) {
    if (Frame.format != AV_PIX_FMT_YUV420P)
        TestVideoFail("not a 4:2:0 picture");
    TTestYuvPicture Picture;
    Picture.Width = Frame.width;
    Picture.Height = Frame.height;
    auto Plane = [&](int P, int W, int H) {
        QByteArray Bytes;
        for (int Y = 0; Y < H; ++Y)
            Bytes.append(reinterpret_cast<const char*>(Frame.data[P] + Y * Frame.linesize[P]), W);
        return Bytes;
    };
    Picture.Y = Plane(0, Picture.Width, Picture.Height);
    // Chroma uses half the width and height by integer division, so a 720 x 576 picture gives 360
    // x 288 planes.
    Picture.U = Plane(1, Picture.Width / 2, Picture.Height / 2);
    Picture.V = Plane(2, Picture.Width / 2, Picture.Height / 2);
    // Time stamps are rescaled to 90 kHz: with time base 1/25, a time stamp of 3 becomes 10800.
    Picture.Pts = Frame.best_effort_timestamp == AV_NOPTS_VALUE
                      ? AV_NOPTS_VALUE
                      : av_rescale_q(Frame.best_effort_timestamp, TimeBase, AVRational{1, 90000});
    return Picture;
}

} // namespace

int64_t FirstVideoTimeStamp(const QString& FileName) {
    int Stream = -1;
    const TInput Input = OpenInput(FileName, 0, Stream);
    TPacket Packet(av_packet_alloc());
    // Gives the first video packet in file order that has a pts, not the smallest one. The pts is
    // copied before the packet is unreferenced.
    while (av_read_frame(Input.get(), Packet.get()) >= 0) {
        const int64_t Pts = Packet->pts;
        const bool Video = Packet->stream_index == Stream;
        av_packet_unref(Packet.get());
        if (Video && Pts != AV_NOPTS_VALUE)
            return av_rescale_q(Pts, Input->streams[Stream]->time_base, AVRational{1, 90000});
    }
    TestVideoFail("no video time stamp");
}

TTestYuvPicture DecodeReferencePicture(const QString& FileName, int Index) {
    TTestYuvPicture Picture;
    int Decoded = 0;
    DecodeReference(FileName, 0, [&](const AVFrame& Frame, AVRational TimeBase) {
        // Index counts from 0 in display order, and Decoded ends one past the taken picture. For
        // Index 2, pictures 0 and 1 are passed over and picture 2 is taken with Decoded at 3. A
        // two-picture stream leaves Decoded at 2 and fails below.
        if (Decoded++ < Index)
            return true;
        Picture = PictureOf(Frame, TimeBase);
        return false;
    });
    if (Decoded <= Index)
        TestVideoFail("the stream has no such frame");
    return Picture;
}

QList<TTestYuvPicture> DecodeReferencePictures(const QString& FileName, int Program) {
    QList<TTestYuvPicture> Pictures;
    // Program chooses the stream as OpenInput does, with 0 meaning the best video stream.
    DecodeReference(FileName, Program, [&](const AVFrame& Frame, AVRational TimeBase) {
        Pictures.append(PictureOf(Frame, TimeBase));
        return true;
    });
    return Pictures;
}
