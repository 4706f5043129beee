#include "video/mpeg2_decoder.h"

#include "core/file_kind.h"
#include "core/std_func.h"
#include "video/video_library.h"

#include <QFile>
#include <QFileInfo>

std::atomic<int> TMPEG2Decoder::InstanceCount{0};

TMPEG2Decoder::TMPEG2Decoder() : Stream(Video().NewStream()) {}

TMPEG2Decoder::~TMPEG2Decoder() = default;

namespace {
constexpr int LargestSide = 4096;
constexpr int64_t LargestArea = 4096 * 2304;

// Why FileName does not open as video; empty while nothing stands in the way of reading it.
QString ReasonNotReadable(const QString& FileName) {
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return QStringLiteral("The file does not exist.");
    if (Info.isDir())
        return QStringLiteral("It is a folder, not a file.");
    // A FIFO or a device would block the reader forever.
    if (!Info.isFile())
        return QStringLiteral("It is not a regular file.");
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return File.errorString() + QLatin1Char('.');
    return {};
}

QString ReasonNotVideo(const QString& FileName) {
    QFile File(FileName);
    const QByteArray Head = File.open(QIODevice::ReadOnly) ? File.read(4096) : QByteArray();
    if (Head.isEmpty())
        return QStringLiteral("The file is empty.");
    switch (KindOfContent(Head)) {
    case SourceKind::ProgramStream:
    case SourceKind::ElementaryStream:
    case SourceKind::TransportStream:
        return QStringLiteral("It holds no MPEG-1 or MPEG-2 video stream.");
    default:
        return QStringLiteral("It is not an MPEG stream.");
    }
}

EMPEG2Error Unable(const QString& FileName, const QString& Reason) {
    return EMPEG2Error(QStringLiteral("Unable to open video file: ") + FileName +
                       QLatin1Char('\r') + Reason);
}

} // namespace

void TMPEG2Decoder::Open(const QString& FileName, int Program) {
    FileSize = 0;
    FrameShown = false;
    if (const QString Reason = ReasonNotReadable(FileName); !Reason.isEmpty()) {
        Stream->Close();
        throw Unable(FileName, Reason);
    }
    if (Stream->Open(FileName, Program) != VideoStream::OpenResult::Opened)
        throw Unable(FileName, ReasonNotVideo(FileName));
    TakeOpened();
}

void TMPEG2Decoder::TakeOpened() {
    const Mpeg2StreamInfo& Info = Stream->Info();
    // Width x Height of 0 or less: a stream without a readable picture size. The fields keep
    // their values, as after any failed open (a caller may still divide by TicksPerFrame).
    // A size beyond any MPEG-2 level (high level ends at 1920 x 1152) is a damaged or hostile
    // header: each frame would cost seconds and up to gigabytes, so it is refused too.
    const int64_t Area = static_cast<int64_t>(Info.Width) * Info.Height;
    if (Area <= 0 || Info.Width > LargestSide || Info.Height > LargestSide || Area > LargestArea) {
        // Said before the stream closes, which forgets the size.
        const QString Reason =
            Area <= 0 ? QStringLiteral("Error decoding video: no sequence header gives the "
                                       "picture's size")
                      : QStringLiteral("Error decoding video: its picture size %1 x %2 is beyond "
                                       "any MPEG-2 level")
                            .arg(Info.Width)
                            .arg(Info.Height);
        Stream->Close();
        throw EMPEG2Error(Reason);
    }
    FrameInfo.Width = Info.Width;
    FrameInfo.Height = Info.Height;
    FrameInfo.FrameRate = static_cast<double>(Info.RateNum) / Info.RateDen;
    FrameInfo.DisplayRatio = Info.DisplayRatio;
    FrameInfo.Rate = Fraction(Info.RateNum, Info.RateDen);
    FrameInfo.DisplayAspect = Info.DisplayAspect;
    // Rounded like every rounding here, ties to the even neighbour: 25 f/s gives 3600,
    // 29.97 gives 3003, 23.976 (3753.75) gives 3754.
    TicksPerFrame = static_cast<int>(RoundHalfEven(90000.0 / FrameInfo.FrameRate));
    FileSize = Stream->FileSize();
    TimeStamp = static_cast<uint32_t>(Stream->OriginTime());
}

void TMPEG2Decoder::Open(const SourceInfo& Source) {
    FrameShown = false;
    if (Source.Kind == SourceKind::DvdTitle) {
        // A disc that cannot be read (encrypted, damaged) says why in its own words.
        FileSize = 0;
        if (Stream->OpenDvdTitle(Source.Path, Source.Title) != VideoStream::OpenResult::Opened)
            throw Unable(QStringLiteral("%1 (title %2)").arg(Source.Path).arg(Source.Title),
                         QStringLiteral("It holds no MPEG-1 or MPEG-2 video stream."));
        TakeOpened();
        return;
    }
    Open(Source.PreviewFile < Source.Files.size() ? Source.Files.at(Source.PreviewFile)
                                                  : Source.Path,
         Source.Kind == SourceKind::TransportStream ? Source.Title : 0);
}

void TMPEG2Decoder::Close() {
    FrameShown = false;
    FileSize = 0;
    Stream->Close();
}

const uint8_t* TMPEG2Decoder::GetFrame() {
    const uint8_t* Frame = Stream->ReadFrame();
    TimeStamp += static_cast<uint32_t>(TicksPerFrame);
    FrameShown = Frame != nullptr;
    return Frame;
}

LumaPlane TMPEG2Decoder::FrameLuma() const {
    return FrameShown ? Stream->FrameLuma() : LumaPlane{};
}

void TMPEG2Decoder::Skip(int Count) {
    FrameShown = false;
    Stream->SkipFrames(Count);
    TimeStamp += static_cast<uint32_t>(static_cast<int64_t>(Count) * TicksPerFrame);
}

void TMPEG2Decoder::Seek(int64_t Position) {
    FrameShown = false;
    // The time of the frame found, counted in TicksPerFrame from frame 1 as GetFrame and Skip
    // count: frame numbers and the duration scan then agree with the frames a user steps
    // through, also where the stream's own stamps are rounded (23.976 f/s) or fall between
    // frames (soft telecine), and a stream without time stamps gets them from its frames.
    if (Stream->SeekToByte(Position))
        TimeStamp = static_cast<uint32_t>(Stream->OriginTime() +
                                          Stream->FoundFrame() * int64_t{TicksPerFrame});
}

int64_t TMPEG2Decoder::GetPosition() {
    return Stream->Position();
}

int64_t TMPEG2Decoder::BytesRead() const {
    return Stream->BytesRead();
}

void TMPEG2Decoder::SetPixelFormat(int Format) {
    // The callers always ask for 1, the only format the stream delivers.
    (void)Format;
}
