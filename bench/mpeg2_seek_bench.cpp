// Going to frame k of a long MPEG-2 program stream: our fast skip, decoding every frame, and
// the ffmpeg tool, in one run:
//   FastPath          TMPEG2Decoder: Open, Seek(0), Skip(k - 1), GetFrame (search on time
//                     stamps for the last I-picture before the target, decode from there)
//   GoToOnOpenDecoder Seek(0), Skip(k - 1), GetFrame on a decoder opened before, as the crop
//                     window's "go to" does
//   FastPathProcess   the fast path as a whole process (this program with --go-to k), to set
//                     against the ffmpeg processes
//   DecodeEverything  the fast path with every skipped frame decoded, as a plain Skip would
//   FfmpegOutputSeek  the ffmpeg command-line tool seeking the same frame exactly:
//                     ffmpeg -i FILE -ss T -frames:v 1, a whole process per go
//   FfmpegInputSeek   its fast seek, ffmpeg -ss T -i FILE -frames:v 1, which on such streams
//                     lands on the GOP's I-picture instead (the frames_off counter says how far)
// Every exact path checks that the picture it got carries frame code k. The stream (50,100
// frames, 352 x 288, 25 f/s, open GOPs of 12 with B-frames, about 33 minutes) is generated
// once into the build tree by the test-support generator and reused.

#include "source/mpeg2_decoder.h"
#include "source/mpeg2_stream.h"
#include "test_video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {

TTestVideoSpec LongSpec() {
    TTestVideoSpec Spec;
    Spec.Width = 352;
    Spec.Height = 288;
    Spec.Frames = 50100;
    Spec.Gop = TTestGop::Open;
    Spec.GopSize = 12;
    Spec.BFrames = 2;
    return Spec;
}

const QString& LongStream() {
    static const QString Path = [] {
        const QString Dir = QStringLiteral(KADREL_BENCH_DATA);
        QDir().mkpath(Dir);
        const QString File = Dir + QStringLiteral("/long-352x288-25-open12-50100.vob");
        if (!QFileInfo(File).exists() || QFileInfo(File).size() == 0) {
            std::fprintf(stderr, "Generating %s (once)...\n", qPrintable(File));
            const QString Part = File + QStringLiteral(".part");
            WriteTestVideo(Part, LongSpec());
            QFile::remove(File);
            QFile::rename(Part, File);
        }
        return File;
    }();
    return Path;
}

// Resident memory now, in MiB (not the process peak: the paths run one after the other).
double ResidentMiB() {
    long Pages = 0, Resident = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(Statm, "%ld %ld", &Pages, &Resident) != 2)
            Resident = 0;
        std::fclose(Statm);
    }
    return static_cast<double>(Resident) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void FastPath(benchmark::State& State) {
    const int Frame = static_cast<int>(State.range(0));
    const TTestVideoSpec Spec = LongSpec();
    for (auto _ : State) {
        TMPEG2Decoder Decoder;
        Decoder.Open(LongStream());
        Decoder.Seek(0);
        Decoder.Skip(Frame - 1);
        const int Got = ReadFrameNumber(Decoder.GetFrame(), Spec.Width, Spec.Height, Spec);
        if (Got != Frame)
            State.SkipWithError("fast path: wrong frame");
    }
    State.counters["rss_MiB"] = ResidentMiB();
}

// The crop window's "go to" on a decoder that is open already: Seek(0), Skip, GetFrame.
void GoToOnOpenDecoder(benchmark::State& State) {
    const int Frame = static_cast<int>(State.range(0));
    const TTestVideoSpec Spec = LongSpec();
    TMPEG2Decoder Decoder;
    Decoder.Open(LongStream());
    for (auto _ : State) {
        Decoder.Seek(0);
        Decoder.Skip(Frame - 1);
        if (ReadFrameNumber(Decoder.GetFrame(), Spec.Width, Spec.Height, Spec) != Frame)
            State.SkipWithError("go to: wrong frame");
    }
}

void DecodeEverything(benchmark::State& State) {
    const int Frame = static_cast<int>(State.range(0));
    const TTestVideoSpec Spec = LongSpec();
    for (auto _ : State) {
        TMPEG2Stream Stream;
        Stream.Open(LongStream());
        Stream.SetDecodeEverySkippedFrame(true);
        Stream.SkipFrames(Frame - 1);
        const int Got = ReadFrameNumber(Stream.ReadFrame(), Spec.Width, Spec.Height, Spec);
        if (Got != Frame)
            State.SkipWithError("decode everything: wrong frame");
    }
    State.counters["rss_MiB"] = ResidentMiB();
}

// The frame code in ffmpeg's raw output (top row first), -1 for none.
int FrameInRaw(const QString& Output, const TTestVideoSpec& Spec) {
    QFile Raw(Output);
    if (!Raw.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Top = Raw.readAll();
    const int Row = Spec.Width * 3;
    if (Top.size() != Row * Spec.Height)
        return -1;
    QByteArray Bottom(Top.size(), Qt::Uninitialized);
    for (int Y = 0; Y < Spec.Height; ++Y)
        std::copy_n(Top.constData() + Y * Row, Row, Bottom.data() + (Spec.Height - 1 - Y) * Row);
    return ReadFrameNumber(reinterpret_cast<const uint8_t*>(Bottom.constData()), Spec.Width,
                           Spec.Height, Spec);
}

// The ffmpeg tool asked for frame k by its time, (k - 1) / 25 s after the first frame.
// InputSeek: -ss before -i, ffmpeg's fast way (seek to the I-picture before, decode forward,
// drop frames before the time). OutputSeek: -ss after -i, decoding from the start.
void RunFfmpeg(benchmark::State& State, bool InputSeek) {
    const int Frame = static_cast<int>(State.range(0));
    const TTestVideoSpec Spec = LongSpec();
    const QString Tool = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (Tool.isEmpty()) {
        State.SkipWithError("no ffmpeg on the PATH (see bench/README.md)");
        return;
    }
    const QString Output = QStringLiteral(KADREL_BENCH_DATA) + QStringLiteral("/ffmpeg-frame.raw");
    const QString Seconds = QString::number((Frame - 1) / 25.0, 'f', 3);
    const QString Input = LongStream();
    QStringList Arguments = {"-v", "error", "-nostdin"};
    Arguments << (InputSeek ? QStringList{"-ss", Seconds, "-i", Input}
                            : QStringList{"-i", Input, "-ss", Seconds});
    Arguments << QStringList{"-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgr24", "-y", Output};
    for (auto _ : State)
        if (QProcess::execute(Tool, Arguments) != 0) {
            State.SkipWithError("ffmpeg failed");
            return;
        }
    const int Got = FrameInRaw(Output, Spec);
    // How far from frame k the picture it gave is: 0 is exact.
    State.counters["frames_off"] = Got - Frame;
    if (!InputSeek && Got != Frame)
        State.SkipWithError("ffmpeg: wrong frame");
}

void FfmpegOutputSeek(benchmark::State& State) {
    RunFfmpeg(State, false);
}
void FfmpegInputSeek(benchmark::State& State) {
    RunFfmpeg(State, true);
}

// One go to frame k in a process of its own (this program with --go-to k), to set a whole
// process against a whole ffmpeg process.
int GoTo(int Frame) {
    const TTestVideoSpec Spec = LongSpec();
    TMPEG2Decoder Decoder;
    Decoder.Open(LongStream());
    Decoder.SetPixelFormat(1);
    Decoder.Seek(0);
    Decoder.Skip(Frame - 1);
    return ReadFrameNumber(Decoder.GetFrame(), Spec.Width, Spec.Height, Spec) == Frame ? 0 : 1;
}

QString Self;

void FastPathProcess(benchmark::State& State) {
    const QStringList Arguments = {"--go-to", QString::number(State.range(0))};
    for (auto _ : State)
        if (QProcess::execute(Self, Arguments) != 0) {
            State.SkipWithError("fast path process: wrong frame");
            return;
        }
}

void Frames(benchmark::internal::Benchmark* B) {
    B->Arg(50)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(FastPath)->Apply(Frames);
BENCHMARK(GoToOnOpenDecoder)->Apply(Frames);
BENCHMARK(FastPathProcess)->Apply(Frames);
BENCHMARK(DecodeEverything)->Apply(Frames)->Iterations(1);
BENCHMARK(FfmpegOutputSeek)->Apply(Frames)->Iterations(1);
BENCHMARK(FfmpegInputSeek)->Apply(Frames);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--go-to")
        return GoTo(std::atoi(argv[2]));
    Self = QString::fromLocal8Bit(argv[0]);
    benchmark::Initialize(&argc, argv);
    LongStream(); // generated before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
