#include "video/mpeg2_source.h"

#include "video/mpeg2_es_source.h"
#include "video/mpeg2_ts_clock.h"
#include "video/mpeg2_ts_programs.h"

#include <QFile>

#include <algorithm>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int IoBufferSize = 32 * 1024;

// How far a listing of a transport stream's programs reads on for their service names: the
// service description table comes around at least every two seconds, 8 MB at 32 Mbit/s.
constexpr int64_t ServiceNameBytes = 8 * 1024 * 1024;

enum class Container { Other, Elementary, Program, Transport };

// The video stream of a program stream: the one libavformat names best, else one on a video
// stream id (0xE0 to 0xEF) whose contents it could not identify. -1 when there is none.
int FindVideoStream(const AVFormatContext* Format, Container Kind) {
    const int Best = av_find_best_stream(const_cast<AVFormatContext*>(Format), AVMEDIA_TYPE_VIDEO,
                                         -1, -1, nullptr, 0);
    if (Best >= 0 || Kind != Container::Program)
        return Best;
    for (unsigned I = 0; I < Format->nb_streams; ++I)
        if (Format->streams[I]->id >= 0x1E0 && Format->streams[I]->id <= 0x1EF)
            return static_cast<int>(I);
    return -1;
}

// A file read as it lies.
class FileInput : public ByteInput {
public:
    int64_t Size() const override { return File.size(); }
    int64_t Read(uint8_t* Buffer, int64_t Count) override {
        return std::max<int64_t>(0, File.read(reinterpret_cast<char*>(Buffer), Count));
    }
    bool Seek(int64_t Position) override { return File.seek(Position); }
    int64_t Pos() const override { return File.pos(); }

    // FileName opened for reading; null when it cannot be.
    static std::unique_ptr<ByteInput> Open(const QString& FileName) {
        auto Input = std::make_unique<FileInput>();
        Input->File.setFileName(FileName);
        if (!Input->File.open(QIODevice::ReadOnly))
            return nullptr;
        return Input;
    }

private:
    QFile File;
};

// A program stream, or one program of a transport stream, read by libavformat's demuxer from
// our own reads of its bytes, which count every byte and stop at the allowance.
class ProgramSource : public Mpeg2Source {
public:
    ~ProgramSource() override {
        avformat_close_input(&Format);
        if (Io)
            av_freep(&Io->buffer);
        avio_context_free(&Io);
    }

    // The bytes of From: those of the file FileName, where there is one (its name helps the
    // probe, and a transport stream's clock reads the file).
    Container Open(std::unique_ptr<ByteInput> From, const QString& FileName, int Program) {
        const Container Kind = OpenFormat(std::move(From), FileName);
        if (Kind != Container::Program && Kind != Container::Transport)
            return Kind;
        if (Kind == Container::Transport) {
            const std::vector<TransportProgram> Programs = ProgramsOf(Format);
            if (!Programs.empty())
                Video = ChooseProgram(Programs, Program, FileName).Stream;
        }
        if (Video < 0)
            Video = FindVideoStream(Format, Kind);
        if (Video < 0)
            return Container::Other;
        const AVStream* Stream = Format->streams[Video];
        // A video stream libavformat could not identify (no sequence header to probe; it
        // may even have guessed audio) is taken as MPEG-2: without a readable sequence
        // header it then has a size of 0 x 0, "Error decoding video" for the caller.
        const AVCodecParameters* Par = Stream->codecpar;
        const bool Identified =
            Par->codec_type == AVMEDIA_TYPE_VIDEO && Par->codec_id != AV_CODEC_ID_NONE;
        if (Identified && Par->codec_id != AV_CODEC_ID_MPEG2VIDEO &&
            Par->codec_id != AV_CODEC_ID_MPEG1VIDEO)
            return Container::Other;
        // Only the video is read: the demuxer then skips the packets of every other stream
        // and program of a multiplex without assembling them.
        for (unsigned I = 0; I < Format->nb_streams; ++I)
            if (static_cast<int>(I) != Video)
                Format->streams[I]->discard = AVDISCARD_ALL;
        for (unsigned I = 0; I < Format->nb_programs; ++I) {
            AVProgram* Other = Format->programs[I];
            const unsigned* Begin = Other->stream_index;
            const unsigned* End = Begin + Other->nb_stream_indexes;
            if (std::find(Begin, End, static_cast<unsigned>(Video)) == End)
                Other->discard = AVDISCARD_ALL;
        }
        TbNum = Stream->time_base.num;
        TbDen = Stream->time_base.den;
        ReadHeader(*Stream);
        if (Kind == Container::Transport)
            StartClock(FileName, Stream->id);
        return Container::Program;
    }

    std::vector<TransportProgram> ListPrograms(const QString& FileName) {
        if (OpenFormat(FileInput::Open(FileName), FileName) != Container::Transport)
            return {};
        std::vector<TransportProgram> Programs = ProgramsOf(Format);
        if (AllNamed(Programs) && AllMapped(Format))
            return Programs;
        // Read on for the names, and for the maps of programs the start of the file did not
        // hold: the tables pass by while the demuxer reads any packets.
        Allow(ServiceNameBytes);
        AVPacket* Packet = av_packet_alloc();
        while (Packet && !(AllNamed(Programs) && AllMapped(Format)) &&
               av_read_frame(Format, Packet) >= 0) {
            av_packet_unref(Packet);
            Programs = ProgramsOf(Format);
        }
        av_packet_free(&Packet);
        return Programs;
    }

    bool Seek(int64_t Position) override {
        if (Stamps) {
            Clock.Reach(Position);
            ChargeStamps();
        }
        Allowance = -1;
        Blocked = EndSeen = false;
        Io->error = 0;
        return av_seek_frame(Format, -1, Position, AVSEEK_FLAG_BYTE) >= 0;
    }

    bool Read(AVPacket* Packet) override {
        // Once stopped, the demuxer gives at most the picture it had read up to there.
        while (!Blocked || !EndSeen) {
            if (av_read_frame(Format, Packet) < 0) {
                EndSeen = true;
                return false;
            }
            if (Packet->stream_index == Video) {
                if (Stamps)
                    TimeOnClock(Packet);
                return true;
            }
            av_packet_unref(Packet);
        }
        return false;
    }

    int64_t Tell() const override { return avio_tell(Io); }

    void NarrowSearch(int64_t Pts, int64_t& Low, int64_t& High) override {
        if (!Stamps)
            return;
        Clock.Bounds(Pts, Low, High);
        ChargeStamps();
    }

private:
    // Opens the bytes in libavformat and looks at their start for the streams.
    Container OpenFormat(std::unique_ptr<ByteInput> From, const QString& FileName) {
        Input = std::move(From);
        if (!Input)
            return Container::Other;
        FileSize = Input->Size();
        auto* Buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
        Io = Buffer
                 ? avio_alloc_context(Buffer, IoBufferSize, 0, this, &ReadFile, nullptr, &SeekFile)
                 : nullptr;
        Format = Io ? avformat_alloc_context() : nullptr;
        if (!Format) {
            av_free(Buffer);
            return Container::Other;
        }
        Format->pb = Io;
        // The name only helps the probe; the bytes come from Input.
        const QByteArray Name = QFile::encodeName(FileName);
        if (avformat_open_input(&Format, Name.constData(), nullptr, nullptr) < 0)
            return Container::Other; // avformat_open_input freed Format
        const std::string_view Kind = Format->iformat->name;
        if (Kind == "mpegvideo")
            return Container::Elementary;
        // Program and transport streams only: a PNG renamed .vob probes as an image and is
        // no video here.
        if (Kind != "mpeg" && Kind != "mpegts")
            return Container::Other;
        // Only the start is looked at while libavformat finds the streams: not seekable, or
        // it would read the end of the file for a duration, megabytes of it where audio or
        // garbage follows the video; and bounded, or a short video followed by garbage would
        // be read to its end.
        Io->seekable = 0;
        Allow(Format->probesize + MaxGapBytes);
        const int Found = avformat_find_stream_info(Format, nullptr);
        Io->seekable = AVIO_SEEKABLE_NORMAL;
        if (Found < 0 || !Seek(0))
            return Container::Other;
        // From here on only the time stamps the stream carries: libavformat's guesses for
        // pictures without one are off by a field after a seek. Those pictures get theirs
        // from their GOP instead (GopClock).
        Format->flags |= AVFMT_FLAG_NOFILLIN;
        return Kind == "mpeg" ? Container::Program : Container::Transport;
    }

    // A transport stream's stamps are read on the continuous clock of its video PID.
    void StartClock(const QString& FileName, int Pid) {
        Stamps = std::make_unique<TsStampReader>();
        if (!Stamps->Open(FileName, Pid) || SequenceHeader.RateNum <= 0) {
            Stamps.reset();
            return;
        }
        Clock.Start(Stamps.get(),
                    av_rescale(90000, SequenceHeader.RateDen, SequenceHeader.RateNum));
        ChargeStamps();
    }

    void TimeOnClock(AVPacket* Packet) {
        // A packet's position is where its PES packet starts; a packet without one (a
        // demuxer that lost it) is placed where reading stands.
        const int64_t Position = Packet->pos >= 0 ? Packet->pos : Tell();
        Clock.Reach(Position);
        ChargeStamps();
        if (Packet->pts != AV_NOPTS_VALUE)
            Packet->pts = Clock.TimeOf(Position, Packet->pts);
        if (Packet->dts != AV_NOPTS_VALUE)
            Packet->dts = Clock.TimeOf(Position, Packet->dts);
    }

    // The clock's reads count among the bytes read, not against the allowance.
    void ChargeStamps() {
        TotalRead += Stamps->BytesRead() - StampBytes;
        StampBytes = Stamps->BytesRead();
    }

    // Frame information from the sequence header: in the extradata FFmpeg gathered, else in
    // the first packets; failing both, what libavformat guessed.
    void ReadHeader(const AVStream& Stream) {
        const AVCodecParameters* Par = Stream.codecpar;
        bool Have = Par->extradata &&
                    ParseSequenceHeader(Par->extradata, Par->extradata_size, SequenceHeader);
        if (!Have && Seek(0)) {
            AVPacket* Packet = av_packet_alloc();
            for (int I = 0; Packet && I < 64 && !Have && Read(Packet); ++I) {
                Have = ParseSequenceHeader(Packet->data, Packet->size, SequenceHeader);
                av_packet_unref(Packet);
            }
            av_packet_free(&Packet);
        }
        if (!Have) {
            SequenceHeader.Width = Par->width;
            SequenceHeader.Height = Par->height;
        }
        if (SequenceHeader.RateNum <= 0) {
            const AVRational Guess =
                Stream.avg_frame_rate.num > 0 ? Stream.avg_frame_rate : Stream.r_frame_rate;
            const bool Usable = Guess.num > 0 && Guess.den > 0;
            SequenceHeader.RateNum = Usable ? Guess.num : 25;
            SequenceHeader.RateDen = Usable ? Guess.den : 1;
        }
    }

    static int ReadFile(void* Opaque, uint8_t* Buffer, int Size) {
        auto* Self = static_cast<ProgramSource*>(Opaque);
        const int64_t Wanted = Self->Granted(Size);
        if (Wanted <= 0) {
            Self->Blocked = true;
            return AVERROR_EOF;
        }
        const int64_t Got = Self->Input->Read(Buffer, Wanted);
        if (Got <= 0)
            return AVERROR_EOF;
        Self->Count(Got);
        return static_cast<int>(Got);
    }

    static int64_t SeekFile(void* Opaque, int64_t Offset, int Whence) {
        auto* Self = static_cast<ProgramSource*>(Opaque);
        if (Whence & AVSEEK_SIZE)
            return Self->FileSize;
        int64_t To = Offset;
        if ((Whence & ~AVSEEK_FORCE) == SEEK_CUR)
            To += Self->Input->Pos();
        else if ((Whence & ~AVSEEK_FORCE) == SEEK_END)
            To += Self->FileSize;
        return To >= 0 && Self->Input->Seek(To) ? To : AVERROR(EINVAL);
    }

    std::unique_ptr<ByteInput> Input;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    int Video = -1;
    bool EndSeen = false; // av_read_frame gave its end since the last Seek
    // A transport stream's stamps and clock, and the bytes the stamps' reader had read when
    // they were last counted.
    std::unique_ptr<TsStampReader> Stamps;
    TsClock Clock;
    int64_t StampBytes = 0;
};

// True when the file's first start code, after any zero bytes, is a video sequence header:
// an elementary stream as encoders write it.
bool StartsWithSequenceHeader(const QString& FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Head = File.read(64 * 1024);
    const int First = static_cast<int>(
        std::find_if(Head.begin(), Head.end(), [](char Byte) { return Byte != 0; }) - Head.begin());
    return First >= 2 && First + 1 < Head.size() && Head[First] == 1 &&
           static_cast<uint8_t>(Head[First + 1]) == 0xB3;
}

} // namespace

bool Mpeg2Source::KeyPictureAt(int64_t, int64_t, int64_t&, int64_t&) const {
    return false;
}

void Mpeg2Source::NarrowSearch(int64_t, int64_t&, int64_t&) {}

int64_t Mpeg2Source::Granted(int64_t Wanted) const {
    if (Blocked)
        return 0; // stopped until the next Seek, whatever is allowed since
    return Allowance < 0 ? Wanted : std::min(Wanted, Allowance);
}

void Mpeg2Source::Count(int64_t Bytes) {
    TotalRead += Bytes;
    if (Allowance > 0)
        Allowance = std::max<int64_t>(0, Allowance - Bytes);
}

std::unique_ptr<Mpeg2Source> OpenMPEG2Source(const QString& FileName, int Program) {
    if (StartsWithSequenceHeader(FileName))
        return OpenElementarySource(FileName);
    auto Source = std::make_unique<ProgramSource>();
    switch (Source->Open(FileInput::Open(FileName), FileName, Program)) {
    case Container::Program:
    case Container::Transport:
        return Source;
    case Container::Elementary:
        return OpenElementarySource(FileName);
    case Container::Other:
        break;
    }
    return nullptr;
}

std::vector<TransportProgram> ListTransportPrograms(const QString& FileName) {
    return ProgramSource().ListPrograms(FileName);
}

std::unique_ptr<Mpeg2Source> OpenProgramSource(std::unique_ptr<ByteInput> Input) {
    auto Source = std::make_unique<ProgramSource>();
    if (Source->Open(std::move(Input), QString(), 0) != Container::Program)
        return nullptr;
    return Source;
}
