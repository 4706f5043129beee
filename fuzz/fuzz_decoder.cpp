// The MPEG-2 decoder on any file: Open, then frames, Skip, Seek and frames
// again, as the crop window and the duration scan call them. Nothing may
// crash, hang or raise anything but the decoder's own error, and every frame
// handed out holds the rows FrameInfo promises.
#include "fuzz_check.h"
#include "fuzz_frames.h"
#include "fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const FuzzInputFile File("kadrel-fuzz-decoder-%1.mpg");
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
