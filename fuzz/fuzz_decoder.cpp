// The MPEG-2 decoder on any file: Open, then frames, Skip, Seek and frames
// again, as the crop window and the duration scan call them. Nothing may
// crash, hang or raise anything but the decoder's own error, and every frame
// handed out holds the rows FrameInfo promises.
#include "fuzz_check.h"
#include "fuzz_inputs.h"
#include "video/mpeg2_decoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The decoder reads a named file: each input goes to this process's own
// temporary file, removed when the run ends.
struct InputFile {
    QString Path = QDir::temp().filePath(
        QStringLiteral("kadrel-fuzz-decoder-%1.mpg").arg(QCoreApplication::applicationPid()));
    ~InputFile() { QFile::remove(Path); }

    void Put(const QByteArray& Bytes) const {
        QFile File(Path);
        FuzzCheck(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size(),
                  "the input file can be written");
    }
};

// A header may name pictures up to 16383 x 16383; beyond MPEG-2's high level
// (1920 x 1152) each frame costs the decoder about a second and up to a
// gigabyte, which would only drown the fuzzer in slow inputs. Such a file is
// opened, and no frames are taken from it.
constexpr int64_t LargestPicture = 1920 * 1152;

// Takes up to Count frames and reads every byte of each, so a frame shorter
// than FrameInfo says shows as an overflow.
void TakeFrames(TMPEG2Decoder& Decoder, int Count) {
    for (int I = 0; I < Count; ++I) {
        const uint8_t* Frame = Decoder.GetFrame();
        if (!Frame)
            return;
        const TVideoFrameInfo& Info = Decoder.FrameInfo;
        FuzzCheck(Info.Width > 0 && Info.Height > 0, "a frame has a size");
        unsigned Sum = 0;
        for (int64_t B = 0; B < int64_t(Info.Width) * Info.Height * 3; ++B)
            Sum += Frame[B];
        volatile unsigned Sink = Sum;
        (void)Sink;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const InputFile File;
    const DecoderFuzzInput In = DecoderFuzzInput::Parse(Data, Size);
    File.Put(In.File);
    TMPEG2Decoder Decoder;
    try {
        Decoder.Open(File.Path);
        FuzzCheck(Decoder.FileSize == In.File.size(), "FileSize is the file's size");
        if (int64_t(Decoder.FrameInfo.Width) * Decoder.FrameInfo.Height > LargestPicture)
            return 0;
        TakeFrames(Decoder, In.FramesFirst);
        Decoder.Skip(In.SkipCount);
        TakeFrames(Decoder, 1);
        Decoder.Seek(In.SeekPosition(Decoder.FileSize));
        Decoder.GetPosition();
        TakeFrames(Decoder, In.FramesAfterSeek);
        Decoder.Seek(0);
        TakeFrames(Decoder, 1);
    } catch (const EMPEG2Error&) {
        // The decoder's own error: a file it cannot open or a stream it cannot decode.
    }
    return 0;
}
