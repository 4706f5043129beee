// The whole-file scan that gives frames and running time to the picture, beside ffprobe's
// decoded count of the same files:
//   ScanVobSet          ScanVideoDuration of each of the four 30-minute VOBs of a two-hour set
//                       (every picture header read, none decoded); counter frames
//   FfprobeVobSet       `ffprobe -count_frames` on each of the four, four processes
//   ScanRecording       ScanVideoDuration of a one-hour broadcast recording (transport stream)
//   FfprobeRecording    `ffprobe -count_frames` on the recording
//   GoToUnstamped/k     going to frame k (50, 5,000, 20,000) of a 20-minute program stream
//                       whose pictures carry no time stamps (a raw stream muxed by the ffmpeg
//                       tool without generated ones), on an open decoder coming from a frame
//                       far away, once its I-pictures are counted (the first go-to far in
//                       counts them, the counter first_s says how long that took)
// The files are a one-minute encode of the ffmpeg tool's test picture at a DVD's size and bytes
// per second, and the same as a recording, joined 30 and 60 times with `-c copy`; written once
// into bench/data/ (about 6 GB: delete them after).

#include "bench_data.h"
#include "video/mpeg2_decoder.h"
#include "video/video_duration.h"

#include <QElapsedTimer>

#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

// Runs the ffmpeg tool with Arguments; false when it fails.
bool Ffmpeg(const QStringList& Arguments) {
    QProcess Tool;
    Tool.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                   Arguments);
    return Tool.waitForFinished(-1) && Tool.exitCode() == 0;
}

// Times copies of a one-minute encode in Format, joined without re-encoding.
QString Joined(const QString& Name, const char* Format, int Times) {
    return Generated(Name, [&](const QString& File) {
        const QString Minute = File + QStringLiteral(".minute");
        Ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=s=720x576:r=25:d=60"), QStringLiteral("-c:v"),
                QStringLiteral("mpeg2video"), QStringLiteral("-b:v"), QStringLiteral("6M"),
                QStringLiteral("-maxrate"), QStringLiteral("9M"), QStringLiteral("-bufsize"),
                QStringLiteral("1835k"), QStringLiteral("-f"), QLatin1String(Format), Minute});
        const QString List = File + QStringLiteral(".list");
        QFile Listing(List);
        Listing.open(QIODevice::WriteOnly);
        for (int I = 0; I < Times; ++I)
            Listing.write(QStringLiteral("file '%1'\n").arg(Minute).toUtf8());
        Listing.close();
        Ffmpeg({QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
                QStringLiteral("0"), QStringLiteral("-i"), List, QStringLiteral("-c"),
                QStringLiteral("copy"), QStringLiteral("-f"), QLatin1String(Format), File});
        QFile::remove(Minute);
        QFile::remove(List);
    });
}

QStringList VobSet() {
    QStringList Files;
    for (int Part = 1; Part <= 4; ++Part)
        Files << Joined(QStringLiteral("count-vts_01_%1.vob").arg(Part), "vob", 30);
    return Files;
}

QString Recording() {
    return Joined(QStringLiteral("count-recording.ts"), "mpegts", 60);
}

// Twenty minutes of video without a time stamp on any picture: the one-minute encode as bare
// video joined twenty times, muxed into a VOB with `-c copy`.
QString Unstamped() {
    return Generated(QStringLiteral("count-unstamped.vob"), [](const QString& File) {
        const QString Bare = Joined(QStringLiteral("count-bare.m2v"), "mpeg2video", 20);
        Ffmpeg({QStringLiteral("-i"), Bare, QStringLiteral("-c"), QStringLiteral("copy"),
                QStringLiteral("-f"), QStringLiteral("vob"), File});
        QFile::remove(Bare);
    });
}

qint64 FfprobeFrames(const QString& File) {
    QProcess Probe;
    Probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                 QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"),
                 File});
    Probe.waitForFinished(-1);
    // A transport stream's stream is printed under its program too: the first line.
    return Probe.readAllStandardOutput().split('\n').value(0).toLongLong();
}

void Scan(benchmark::State& State, const QStringList& Files) {
    qint64 Frames = 0;
    for (auto _ : State) {
        Frames = 0;
        for (const QString& File : Files)
            Frames += ScanVideoDuration(File).Frames;
    }
    State.counters["frames"] = double(Frames);
}

void Ffprobe(benchmark::State& State, const QStringList& Files) {
    qint64 Frames = 0;
    for (auto _ : State) {
        Frames = 0;
        for (const QString& File : Files)
            Frames += FfprobeFrames(File);
    }
    State.counters["frames"] = double(Frames);
}

void ScanVobSet(benchmark::State& State) {
    Scan(State, VobSet());
}
void FfprobeVobSet(benchmark::State& State) {
    Ffprobe(State, VobSet());
}
void ScanRecording(benchmark::State& State) {
    Scan(State, {Recording()});
}
void FfprobeRecording(benchmark::State& State) {
    Ffprobe(State, {Recording()});
}

void GoToUnstamped(benchmark::State& State) {
    TMPEG2Decoder Decoder;
    Decoder.Open(Unstamped());
    const int Frame = int(State.range(0));
    const auto GoTo = [&Decoder](int To) {
        Decoder.Seek(0);
        Decoder.Skip(To - 1);
        return Decoder.GetFrame() != nullptr;
    };
    QElapsedTimer First;
    First.start();
    GoTo(29000); // counts the I-pictures of nearly the whole file, once
    State.counters["first_s"] = double(First.nsecsElapsed()) / 1e9;
    bool Found = true;
    for (auto _ : State) {
        State.PauseTiming();
        GoTo(Frame > 10000 ? 1000 : 25000); // far away
        State.ResumeTiming();
        Found = GoTo(Frame) && Found;
    }
    if (!Found)
        State.SkipWithError("no frame");
}

} // namespace

BENCHMARK(GoToUnstamped)->Arg(50)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanVobSet)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(FfprobeVobSet)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(ScanRecording)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(FfprobeRecording)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
