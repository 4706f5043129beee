// A DVD folder: listing its titles, opening its longest title and going to near and far frames
// of it, against the same go-tos on one of its VOB files opened on its own, and against the
// programs that list a disc's titles:
//   ListTitles/Kadrel   DvdDisc on the folder: the table of titles and every title set's
//                       program chains, read first in a child process (the guard against
//                       damaged IFO files) and then in this one
//   ListTitles/Lsdvd    lsdvd -x -Ox on the folder, a whole process
//   ListTitles/HandBrake  HandBrakeCLI --scan -t 0 on the folder, a whole process (it also
//                       decodes preview frames of every title)
//   OpenTitle           ProbeSource and a decoder opened on the longest title and its first
//                       frame, what the crop window pays to open the folder
//   GoToTitle/k         Seek(0), Skip(k - 1), GetFrame on the open title, as the crop window's
//                       "go to": frame 50,000 lies in the title's second cell, from its
//                       second source file, past the end of its first VOB file
//   GoToVob/k           the same on the title's first source file, a VOB opened as a file
// Every go-to checks the frame code of the picture it got. The disc (one title of 50,100
// frames of 352 x 288 at 25 f/s made of two source files of 25,050 frames, a title of 250
// frames, its VOB file split in two parts) is authored once into the build tree by dvdauthor
// from the test-video generator's streams and reused.

#include "bench_data.h"
#include "source/source_probe.h"
#include "test_dvd.h"
#include "video/dvd_disc.h"
#include "video/mpeg2_decoder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

const QString DataDir = QStringLiteral(KADREL_BENCH_DATA);
const QString Folder = DataDir + QStringLiteral("/dvd-long");
constexpr int PieceFrames = 25050;

TTestDvdTitleSet LongSet() {
    TTestDvdPiece Piece;
    Piece.Frames = PieceFrames;
    Piece.Chapters = QStringLiteral("0,5:00,10:00,15:00");
    TTestDvdPiece Short;
    Short.Frames = 250;
    TTestDvdTitleSet Set;
    Set.Pal = Set.Small = true;
    Set.Titles = {{{Piece, Piece}}, {{Short}}};
    return Set;
}

// Authors the disc on first use: into a folder of its own, renamed into place when complete.
const QString& LongDisc() {
    static const QString Made = [] {
        if (QFileInfo::exists(Folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            return Folder;
        std::fprintf(stderr, "Authoring %s (once)...\n", qPrintable(Folder));
        const QString Part = Folder + QStringLiteral(".part");
        QDir(Part).removeRecursively();
        TTestDvdSpec Spec;
        Spec.Sets = {LongSet()};
        WriteTestDvd(Part, DataDir + QStringLiteral("/dvd-long-sources"), Spec);
        const QString VideoTs = Part + QStringLiteral("/VIDEO_TS");
        SplitTitleSetVob(VideoTs, 1,
                         QFileInfo(VideoTs + QStringLiteral("/VTS_01_1.VOB")).size() / 2048 / 2);
        QDir().rename(Part, Folder);
        return Folder;
    }();
    return Made;
}

// The title's first source file: a VOB of the same video, 25,050 frames with continuous stamps.
// (VTS_01_1.VOB itself ends in the first sectors of the second source file, whose stamps start
// afresh: frame numbers from time stamps do not hold across that in a VOB opened on its own.)
QString FirstVob() {
    LongDisc();
    return DataDir + QStringLiteral("/dvd-long-sources/piece1.mpg");
}

// The frame code of frame Frame of the long title: each source file counts from 1.
bool IsFrame(const TMPEG2Decoder& Decoder, const uint8_t* Picture, int Frame) {
    TTestDvdPiece Piece;
    const TTestVideoSpec Spec = TestDvdPieceSpec(LongSet(), Piece);
    const int Want = Frame > PieceFrames ? Frame - PieceFrames : Frame;
    return Picture && ReadFrameNumber(Picture, Decoder.FrameInfo.Width, Decoder.FrameInfo.Height,
                                      Spec) == Want;
}

void ListTitles(benchmark::State& State) {
    size_t Titles = 0;
    for (auto _ : State)
        Titles = DvdDisc(LongDisc()).Titles().size();
    State.counters["titles"] = double(Titles);
}

void RunProgram(benchmark::State& State, const char* Name, const QStringList& Arguments) {
    const QString Program = Tool(Name);
    if (Program.isEmpty()) {
        State.SkipWithError("the program is not on the PATH (scripts/setup installs it)");
        return;
    }
    for (auto _ : State) {
        QProcess Process;
        Process.start(Program, Arguments);
        if (!Process.waitForFinished(-1) || Process.exitCode() != 0) {
            State.SkipWithError("the program failed");
            return;
        }
    }
}

void ListTitlesLsdvd(benchmark::State& State) {
    RunProgram(State, "lsdvd", {QStringLiteral("-x"), QStringLiteral("-Ox"), LongDisc()});
}

void ListTitlesHandBrake(benchmark::State& State) {
    RunProgram(State, "HandBrakeCLI",
               {QStringLiteral("-i"), LongDisc(), QStringLiteral("--scan"), QStringLiteral("-t"),
                QStringLiteral("0")});
}

void OpenTitle(benchmark::State& State) {
    for (auto _ : State) {
        const SourceInfo Source = ProbeSource(LongDisc(), SourceKind::DvdTitle);
        TMPEG2Decoder Decoder;
        Decoder.Open(Source);
        if (!IsFrame(Decoder, Decoder.GetFrame(), 1))
            State.SkipWithError("open: wrong first frame");
    }
}

// Go-tos on one open decoder, each coming from a frame 20,000 away as a user's would.
void GoTo(benchmark::State& State, TMPEG2Decoder& Decoder) {
    const int Frame = int(State.range(0));
    const int64_t Opened = Decoder.BytesRead();
    int Gos = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Decoder.Seek(0);
        Decoder.Skip((Frame + 20000) % (2 * PieceFrames) - 1);
        Decoder.GetFrame();
        State.ResumeTiming();
        Decoder.Seek(0);
        Decoder.Skip(Frame - 1);
        if (!IsFrame(Decoder, Decoder.GetFrame(), Frame)) {
            State.SkipWithError("go to: wrong frame");
            return;
        }
        ++Gos;
    }
    State.counters["MiB_per_go"] = MiB(Decoder.BytesRead() - Opened) / std::max(1, 2 * Gos);
}

void GoToTitle(benchmark::State& State) {
    TMPEG2Decoder Decoder;
    Decoder.Open(ProbeSource(LongDisc(), SourceKind::DvdTitle));
    GoTo(State, Decoder);
}

void GoToVob(benchmark::State& State) {
    TMPEG2Decoder Decoder;
    Decoder.Open(FirstVob());
    GoTo(State, Decoder);
}

BENCHMARK(ListTitles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListTitlesLsdvd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListTitlesHandBrake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(OpenTitle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GoToTitle)->Arg(50)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GoToVob)->Arg(50)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LongDisc(); // authored before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
