// Reading a DVD's titles from any IFO files, and playing the longest: VIDEO_TS.IFO,
// VTS_01_0.IFO and VTS_01_1.VOB come from the input. Nothing may crash, hang or raise anything
// but the program's own errors; the titles are numbered in order, a title that can be played
// has cells whose sectors are in order and lie within its VOB file, and the title that opens
// is one of them.
#include "core/errors.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"
#include "source/source_probe.h"
#include "video/dvd_disc.h"
#include "video/mpeg2_decoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <pthread.h>
#include <sanitizer/common_interface_defs.h>

// libdvdread allocates what a damaged table says, gigabytes at times: such an allocation fails
// at once (the library copes with that) instead of being filled page by page for seconds.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=256";
}

// libdvdread loses a few bytes on some damaged tables; our own leaks are still found.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdvdread.so\n";
}

namespace {

// The disc is read first in a child process, which dies where the library does; the parent
// then refuses the disc with a message. The child's death is no finding of the fuzzer's: the
// child leaves no crash file.
void QuietChild() {
    __sanitizer_set_death_callback(nullptr);
}
const int ChildQuieted = pthread_atfork(nullptr, nullptr, QuietChild);

// This process's own disc folder, removed when the run ends.
struct DiscFolder {
    QString Path = QDir::temp().filePath(
        QStringLiteral("kadrel-fuzz-dvd-%1").arg(QCoreApplication::applicationPid()));
    QString VideoTs = Path + QStringLiteral("/VIDEO_TS");
    DiscFolder() { QDir().mkpath(VideoTs); }
    ~DiscFolder() { QDir(Path).removeRecursively(); }

    void Put(const DvdFuzzInput& Input) const {
        static const char* const Names[DvdFuzzInput::Count] = {"VIDEO_TS.IFO", "VTS_01_0.IFO",
                                                               "VTS_01_1.VOB"};
        for (int I = 0; I < DvdFuzzInput::Count; ++I) {
            QFile File(VideoTs + '/' + QLatin1String(Names[I]));
            if (I >= Input.Files.size()) {
                File.remove();
                continue;
            }
            FuzzCheck(File.open(QIODevice::WriteOnly) &&
                          File.write(Input.Files[I]) == Input.Files[I].size(),
                      "the input files can be written");
        }
    }
};

void CheckTitles(const DvdDisc& Disc, int64_t VobSectors) {
    int Number = 0;
    for (const DvdTitle& Title : Disc.Titles()) {
        FuzzCheck(Title.Info.Number == ++Number, "titles are numbered in order");
        if (!Title.Problem.isEmpty())
            continue;
        FuzzCheck(!Title.Cells.empty(), "a title that can be played has cells");
        FuzzCheck(Title.Info.Frames >= 0 && Title.Info.Seconds >= 0, "no negative time");
        FuzzCheck(Title.FrameRate.isValid() && Title.Width > 0 && Title.Height > 0,
                  "a title has a picture and a rate");
        for (const DvdCell& Cell : Title.Cells)
            FuzzCheck(Cell.First <= Cell.LastVobu && Cell.LastVobu <= Cell.Last &&
                          Cell.Last < VobSectors,
                      "a cell's sectors are in order and within the VOB file");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const DiscFolder Folder;
    FuzzCheck(ChildQuieted == 0, "the child's death is quieted");
    const DvdFuzzInput Input = DvdFuzzInput::Parse(Data, Size);
    Folder.Put(Input);
    const int64_t VobSectors = Input.Files.size() > 2 ? Input.Files[2].size() / 2048 : 0;
    try {
        const DvdDisc Disc(Folder.Path);
        CheckTitles(Disc, VobSectors);
        const SourceInfo Source = ProbeSource(Folder.Path, SourceKind::DvdTitle);
        FuzzCheck(Source.Title >= 1 && Source.Title <= int(Disc.Titles().size()),
                  "the title opened is one of the disc's");
        FuzzCheck(Disc.Titles()[size_t(Source.Title - 1)].Problem.isEmpty(),
                  "the title opened can be played");
        // Its frames, across the cells and back, as the crop window takes them.
        TMPEG2Decoder Decoder;
        Decoder.Open(Source);
        Decoder.GetFrame();
        Decoder.Seek(0);
        Decoder.Skip(int(Source.Frames > 1 ? Source.Frames - 1 : 0));
        Decoder.GetFrame();
    } catch (const KadrelError&) {
        // A damaged, incomplete or encrypted disc says so.
    }
    return 0;
}
