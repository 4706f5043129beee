// Going to frame k of a long MPEG-2 program stream, of the same video as an elementary
// stream, and of an hour-long broadcast recording (a transport stream): our fast skip,
// decoding every frame, and the ffmpeg tool, in one run:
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
//   .../Elementary    the same on the elementary stream (no time stamps: an index of its
//                     pictures, built by scanning its start codes as far as a go-to needs,
//                     finds the I-picture)
//   .../Transport     the same on the recording (its clock walked for splices as far as a
//                     go-to needs, then the same search on time stamps)
//   DurationScanRecording, FfprobeDurationRecording  the recording's running time: our scan
//                     (with the walk over the whole file) and the ffprobe tool's
//   IndexElementary   Open of the elementary stream and a seek to its end: the whole index
//   FfprobePackets    the ffprobe tool reading every packet of the elementary stream
//                     (ffprobe -count_packets), what the index must cost less than
//   GoToPastTail      a go-to on streams whose video is followed by no video: 1 MB of video
//                     and 300 MB of garbage (a capture), and 9 MB of video and 60 MB of audio
//                     (a VOB whose sound runs on); counters give the megabytes read per go-to
// Every exact path checks that the picture it got carries frame code k. The streams (50,100
// frames, 352 x 288, 25 f/s, open GOPs of 12 with B-frames, about 33 minutes; the recording
// the same for 90,000 frames, an hour, at 4 Mbit/s; and the tails) are generated once into
// the build tree by the test-support generator and reused.

#include "bench_data.h"
#include "video/mpeg2_decoder.h"
#include "video/mpeg2_stream.h"
#include "video/video_duration.h"

#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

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

// A broadcast recording of an hour: DVB's 25 f/s and GOPs, at 4 Mbit/s as an SD service is
// broadcast (the encoder stuffs the small picture up to the rate), so a stretch of time costs
// the bytes of a real recording: 1.8 GB.
TTestVideoSpec RecordingSpec() {
    TTestVideoSpec Spec = LongSpec();
    Spec.Frames = 90000;
    Spec.BitRateKbit = 4000;
    Spec.Container = TTestContainer::Transport;
    return Spec;
}

enum SourceKind { Program, Elementary, Transport };

TTestVideoSpec SpecOf(SourceKind Kind) {
    return Kind == Transport ? RecordingSpec() : LongSpec();
}

const QString& LongStream(SourceKind Kind = Program) {
    static const QString Vob =
        Generated(QStringLiteral("long-352x288-25-open12-50100.vob"),
                  [](const QString& File) { WriteTestVideo(File, LongSpec()); });
    static const QString M2v =
        Generated(QStringLiteral("long-352x288-25-open12-50100.m2v"), [](const QString& File) {
            TTestVideoSpec Spec = LongSpec();
            Spec.Container = TTestContainer::Elementary;
            WriteTestVideo(File, Spec);
        });
    static const QString Ts =
        Generated(QStringLiteral("recording-352x288-25-4000k-90000.ts"),
                  [](const QString& File) { WriteTestVideo(File, RecordingSpec()); });
    return Kind == Elementary ? M2v : Kind == Transport ? Ts : Vob;
}

// The hostile tails: video, then garbage or audio only.
TTestVideoSpec TailSpec(int Frames) {
    TTestVideoSpec Spec = LongSpec();
    Spec.Frames = Frames;
    Spec.BitRateKbit = 3000;
    Spec.WithAudio = true;
    return Spec;
}

enum TTail { Garbage, Audio };
// Frames of video before each tail: 1 MB at 3000 kbit/s with its sound, and 9.6 MB.
constexpr int TailFrames[] = {65, 600};

const QString& TailStream(TTail Tail) {
    static const QString WithGarbage =
        Generated(QStringLiteral("garbage-tail.mpg"), [](const QString& File) {
            WriteTestVideo(File, TailSpec(TailFrames[Garbage]));
            AppendRandomBytes(File, qint64{300} * 1024 * 1024);
        });
    static const QString WithAudio =
        Generated(QStringLiteral("audio-tail.vob"), [](const QString& File) {
            WriteTestVideo(File, TailSpec(TailFrames[Audio]));
            AppendAudioPacks(File, 2600); // 62 MB of MP2 at 192 kbit/s
        });
    return Tail == Garbage ? WithGarbage : WithAudio;
}

void FastPath(benchmark::State& State, SourceKind Kind) {
    const int Frame = static_cast<int>(State.range(0));
    const TTestVideoSpec Spec = SpecOf(Kind);
    for (auto _ : State) {
        TMPEG2Decoder Decoder;
        Decoder.Open(LongStream(Kind));
        Decoder.Seek(0);
        Decoder.Skip(Frame - 1);
        const int Got = ReadFrameNumber(Decoder.GetFrame(), Spec.Width, Spec.Height, Spec);
        if (Got != Frame)
            State.SkipWithError("fast path: wrong frame");
    }
    State.counters["rss_MiB"] = ResidentMiB();
}

// The crop window's "go to" on a decoder that is open already: Seek(0), Skip, GetFrame. Each
// timed go-to comes from a frame 20,000 away (an untimed go-to there), as a user's would: the
// frame on screen itself would cost nothing.
void GoToOnOpenDecoder(benchmark::State& State, SourceKind Kind) {
    const int Frame = static_cast<int>(State.range(0));
    const int Elsewhere = Frame > 25000 ? Frame - 20000 : Frame + 20000;
    const TTestVideoSpec Spec = SpecOf(Kind);
    TMPEG2Decoder Decoder;
    Decoder.Open(LongStream(Kind));
    int64_t Read = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Decoder.Seek(0);
        Decoder.Skip(Elsewhere - 1);
        Decoder.GetFrame();
        const int64_t Before = Decoder.BytesRead();
        State.ResumeTiming();
        Decoder.Seek(0);
        Decoder.Skip(Frame - 1);
        if (ReadFrameNumber(Decoder.GetFrame(), Spec.Width, Spec.Height, Spec) != Frame)
            State.SkipWithError("go to: wrong frame");
        Read += Decoder.BytesRead() - Before;
    }
    State.counters["read_MiB_per_go"] = MiB(Read) / static_cast<double>(State.iterations());
}

void DecodeEverything(benchmark::State& State) {
    const int Frame = static_cast<int>(State.range(0));
    const TTestVideoSpec Spec = LongSpec();
    for (auto _ : State) {
        Mpeg2Stream Stream;
        Stream.Open(LongStream());
        Stream.SetDecodeEverySkippedFrame(true);
        Stream.SkipFrames(Frame - 1);
        const int Got = ReadFrameNumber(Stream.ReadFrame(), Spec.Width, Spec.Height, Spec);
        if (Got != Frame)
            State.SkipWithError("decode everything: wrong frame");
    }
    State.counters["rss_MiB"] = ResidentMiB();
}

// The whole index of the elementary stream: Open, then a seek to its end, which scans every
// start code of the file (a far go-to or the duration scan does the same, once).
void IndexElementary(benchmark::State& State) {
    int64_t Read = 0;
    for (auto _ : State) {
        TMPEG2Decoder Decoder;
        Decoder.Open(LongStream(Elementary));
        Decoder.Seek(Decoder.FileSize - 1);
        Read = Decoder.BytesRead();
    }
    State.counters["read_MiB"] = MiB(Read);
}

// The ffprobe tool reading every packet of the elementary stream, for the index's cost.
void FfprobePackets(benchmark::State& State) {
    const QString Probe = Tool("ffprobe");
    if (Probe.isEmpty()) {
        State.SkipWithError("no ffprobe on the PATH (see bench/README.md)");
        return;
    }
    const QStringList Arguments = {"-v",
                                   "error",
                                   "-count_packets",
                                   "-select_streams",
                                   "v:0",
                                   "-show_entries",
                                   "stream=nb_read_packets",
                                   "-of",
                                   "csv=p=0",
                                   LongStream(Elementary)};
    for (auto _ : State) {
        QProcess Process;
        Process.start(Probe, Arguments);
        if (!Process.waitForFinished(-1) || Process.exitCode() != 0 ||
            Process.readAllStandardOutput().split(',').first().trimmed().toInt() !=
                LongSpec().Frames)
            State.SkipWithError("ffprobe failed");
    }
}

// The ffmpeg tool asked for frame k by its time, (k - 1) / 25 s after the first frame.
// InputSeek: -ss before -i, ffmpeg's fast way (seek to the I-picture before, decode forward,
// drop frames before the time). OutputSeek: -ss after -i, decoding from the start.
void RunFfmpeg(benchmark::State& State, SourceKind Kind, bool InputSeek) {
    const int Frame = static_cast<int>(State.range(0));
    const TTestVideoSpec Spec = SpecOf(Kind);
    const QString Ffmpeg = Tool("ffmpeg");
    if (Ffmpeg.isEmpty()) {
        State.SkipWithError("no ffmpeg on the PATH (see bench/README.md)");
        return;
    }
    const QString Output = QStringLiteral(KADREL_BENCH_DATA) + QStringLiteral("/ffmpeg-frame.raw");
    // The tool stamps a bare stream's first frame one frame duration after its start.
    const int Before = Kind == Elementary ? 0 : 1;
    const QString Seconds = QString::number((Frame - Before) / 25.0, 'f', 3);
    const QString Input = LongStream(Kind);
    QStringList Arguments = {"-v", "error", "-nostdin"};
    Arguments << (InputSeek ? QStringList{"-ss", Seconds, "-i", Input}
                            : QStringList{"-i", Input, "-ss", Seconds});
    Arguments << QStringList{"-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgr24", "-y", Output};
    for (auto _ : State)
        if (QProcess::execute(Ffmpeg, Arguments) != 0) {
            State.SkipWithError("ffmpeg failed");
            return;
        }
    const int Got = FrameInRaw(Output, Spec);
    // How far from frame k the picture it gave is: 0 is exact.
    State.counters["frames_off"] = Got - Frame;
    if (!InputSeek && Got != Frame)
        State.SkipWithError("ffmpeg: wrong frame");
}

void FfmpegOutputSeek(benchmark::State& State, SourceKind Kind) {
    RunFfmpeg(State, Kind, false);
}
void FfmpegInputSeek(benchmark::State& State, SourceKind Kind) {
    RunFfmpeg(State, Kind, true);
}

// The duration scan of the recording (Open, the walk of its clock over the whole file for
// splices, the time stamp near its end) against the ffprobe tool's duration, which reads the
// stamps at the file's start and end. Counter: the megabytes the scan reads.
void DurationScanRecording(benchmark::State& State) {
    DurationScan Scan;
    for (auto _ : State)
        Scan = ScanVideoDuration(LongStream(Transport));
    TMPEG2Decoder Decoder;
    Decoder.Open(LongStream(Transport));
    Decoder.Seek(Decoder.FileSize - 100000);
    State.counters["read_MiB"] = MiB(Decoder.BytesRead());
    State.SetLabel(std::to_string(WholeSeconds(Scan.Seconds)) + " s");
}

void FfprobeDurationRecording(benchmark::State& State) {
    const QString Probe = Tool("ffprobe");
    if (Probe.isEmpty()) {
        State.SkipWithError("no ffprobe on the PATH (see bench/README.md)");
        return;
    }
    QByteArray Seconds;
    for (auto _ : State) {
        QProcess Process;
        Process.start(Probe, {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                              LongStream(Transport)});
        Process.waitForFinished(-1);
        Seconds = Process.readAllStandardOutput().trimmed();
    }
    State.SetLabel(Seconds.toStdString() + " s");
}

// One go to frame k in a process of its own (this program with --go-to k [elementary]), to
// set a whole process against a whole ffmpeg process.
int GoTo(int Frame, SourceKind Kind) {
    const TTestVideoSpec Spec = SpecOf(Kind);
    TMPEG2Decoder Decoder;
    Decoder.Open(LongStream(Kind));
    Decoder.SetPixelFormat(1);
    Decoder.Seek(0);
    Decoder.Skip(Frame - 1);
    return ReadFrameNumber(Decoder.GetFrame(), Spec.Width, Spec.Height, Spec) == Frame ? 0 : 1;
}

QString Self;

void FastPathProcess(benchmark::State& State, SourceKind Kind) {
    QStringList Arguments = {"--go-to", QString::number(State.range(0))};
    if (Kind != Program)
        Arguments << QLatin1String(Kind == Elementary ? "elementary" : "transport");
    for (auto _ : State)
        if (QProcess::execute(Self, Arguments) != 0) {
            State.SkipWithError("fast path process: wrong frame");
            return;
        }
}

// A go-to on a decoder of its own, opened on a stream with a tail without video: frame 50,
// the last frame and a frame far past the end. Counters: megabytes read by Open and by the
// go-to.
void GoToPastTail(benchmark::State& State, TTail Tail) {
    const int Last = TailFrames[Tail];
    const int Frame = State.range(0) == 0 ? 50 : State.range(0) == 1 ? Last : 1000000;
    const TTestVideoSpec Spec = TailSpec(Last);
    int64_t Opened = 0, Read = 0;
    for (auto _ : State) {
        TMPEG2Decoder Decoder;
        Decoder.Open(TailStream(Tail));
        Opened = Decoder.BytesRead();
        Decoder.Seek(0);
        Decoder.Skip(Frame - 1);
        const uint8_t* Picture = Decoder.GetFrame();
        Read = Decoder.BytesRead() - Opened;
        const int Want = Frame <= Last ? Frame : -1;
        if ((Picture ? ReadFrameNumber(Picture, Spec.Width, Spec.Height, Spec) : -1) != Want)
            State.SkipWithError("tail: wrong frame");
    }
    State.counters["frame"] = Frame;
    State.counters["open_MiB"] = MiB(Opened);
    State.counters["go_to_MiB"] = MiB(Read);
}

void Frames(benchmark::internal::Benchmark* B) {
    B->Arg(50)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void TailTargets(benchmark::internal::Benchmark* B) {
    B->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(FastPath, Program, Program)->Apply(Frames);
BENCHMARK_CAPTURE(FastPath, Elementary, Elementary)->Apply(Frames);
BENCHMARK_CAPTURE(FastPath, Transport, Transport)->Apply(Frames);
BENCHMARK_CAPTURE(GoToOnOpenDecoder, Program, Program)->Apply(Frames);
BENCHMARK_CAPTURE(GoToOnOpenDecoder, Elementary, Elementary)->Apply(Frames);
BENCHMARK_CAPTURE(GoToOnOpenDecoder, Transport, Transport)->Apply(Frames);
BENCHMARK_CAPTURE(FastPathProcess, Program, Program)->Apply(Frames);
BENCHMARK_CAPTURE(FastPathProcess, Elementary, Elementary)->Apply(Frames);
BENCHMARK_CAPTURE(FastPathProcess, Transport, Transport)->Apply(Frames);
BENCHMARK(DecodeEverything)->Apply(Frames)->Iterations(1);
BENCHMARK(IndexElementary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FfprobePackets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(FfmpegOutputSeek, Program, Program)->Apply(Frames)->Iterations(1);
BENCHMARK_CAPTURE(FfmpegOutputSeek, Elementary, Elementary)->Apply(Frames)->Iterations(1);
BENCHMARK_CAPTURE(FfmpegOutputSeek, Transport, Transport)->Apply(Frames)->Iterations(1);
BENCHMARK_CAPTURE(FfmpegInputSeek, Program, Program)->Apply(Frames);
BENCHMARK_CAPTURE(FfmpegInputSeek, Transport, Transport)->Apply(Frames);
BENCHMARK(DurationScanRecording)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FfprobeDurationRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(GoToPastTail, Garbage, Garbage)->Apply(TailTargets);
BENCHMARK_CAPTURE(GoToPastTail, Audio, Audio)->Apply(TailTargets);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "--go-to") {
        const std::string_view Kind = argc == 4 ? argv[3] : "";
        return GoTo(std::atoi(argv[2]), Kind == "elementary"  ? Elementary
                                        : Kind == "transport" ? Transport
                                                              : Program);
    }
    Self = QString::fromLocal8Bit(argv[0]);
    benchmark::Initialize(&argc, argv);
    // Generated before any timing.
    LongStream(Program);
    LongStream(Elementary);
    LongStream(Transport);
    TailStream(Garbage);
    TailStream(Audio);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
