// The program list of a transport stream on any file, as info's table and
// the choice of a recording's program read it, then the program chosen by
// itself opened and a frame taken. Nothing may crash, hang or raise anything
// but the decoder's own error; every listed program names a stream of the
// file, and the program chosen by itself is a listed one whose video the
// decoder reads.
#include "fuzz_check.h"
#include "fuzz_frames.h"
#include "video/mpeg2_source.h"
#include "video/mpeg2_ts_programs.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const FuzzInputFile File("kadrel-fuzz-programs-%1.ts");
    File.Put(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    try {
        const std::vector<TransportProgram> Programs = ListTransportPrograms(File.Path);
        for (const TransportProgram& Program : Programs) {
            FuzzCheck(Program.Stream >= 0, "a listed program names its video stream");
            FuzzCheck(!Program.Codec.isEmpty(), "a listed program names its codec");
        }
        if (Programs.empty())
            return 0;
        const TransportProgram& Chosen = ChooseProgram(Programs, 0, File.Path);
        FuzzCheck(Chosen.Readable, "the program chosen by itself is readable");
        FuzzCheck(std::any_of(Programs.begin(), Programs.end(),
                              [&Chosen](const TransportProgram& P) { return &P == &Chosen; }),
                  "the program chosen by itself is a listed one");
        TMPEG2Decoder Decoder;
        Decoder.Open(File.Path, Chosen.Number);
        if (int64_t(Decoder.FrameInfo.Width) * Decoder.FrameInfo.Height <= LargestPicture)
            TakeFrames(Decoder, 2);
    } catch (const EMPEG2Error&) {
        // The decoder's own error: no program map, a program without readable video, a stream
        // it cannot decode.
    }
    return 0;
}
