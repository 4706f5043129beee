// Autocrop over a whole film of two hours, and HandBrake's command line scanning the same file:
//   AutocropFilm     open the file, count its frames (the duration scan), look at 20 frames
//                    spread over it, as "Autocrop film" does (--frames 20 for the command line)
//   HandBrakeScan    HandBrakeCLI --scan -i FILE, a whole process, which prints its autocrop
//                    (from 10 previews by default)
// Counters give each side's margin (left, right, top, bottom) and, for ours, the frames used.
// The film: 720 x 576 PAL at 25 f/s, 16:9 with 72-row bars above and below (a 2.37:1
// picture), closed GOPs of 12 with two B-frames, no sound, 180,000 frames (two hours). Two
// minutes are encoded and written sixty times over, each copy after the one before in time:
// the file is shaped like a film (length, time stamps, size, DVD picture) for a sixtieth of the
// encoding. Generated once into the build tree.

#include "bench_data.h"
#include "crop/film_autocrop.h"
#include "video/mpeg2_decoder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

const QString& TwoHourFilm() {
    static const QString File = [] {
        TTestVideoSpec Spec;
        Spec.Width = 720;
        Spec.Height = 576;
        Spec.Aspect = TTestAspect::Ratio16x9;
        Spec.Frames = 3000;
        Spec.Repeats = 60;
        Spec.BarTop = Spec.BarBottom = 72;
        return GeneratedStream(QStringLiteral("film-720x576-16x9-72-2h.vob"), Spec);
    }();
    return File;
}

void Report(benchmark::State& State, const CropMargins& Margins) {
    State.counters["left"] = Margins.X1;
    State.counters["right"] = Margins.X2;
    State.counters["top"] = Margins.Y1;
    State.counters["bottom"] = Margins.Y2;
}

void AutocropFilm(benchmark::State& State) {
    std::optional<FilmCrop> Crop;
    for (auto _ : State) {
        TMPEG2Decoder Decoder;
        Decoder.Open(TwoHourFilm());
        Crop = FilmAutoCrop(DecoderFrameCount(Decoder), DecoderFrameReader(Decoder));
    }
    if (!Crop) {
        State.SkipWithError("no result");
        return;
    }
    Report(State, Crop->Margins);
    State.counters["used"] = Crop->UsedFrames();
}

void HandBrakeScan(benchmark::State& State) {
    const QString HandBrake = QStandardPaths::findExecutable(QStringLiteral("HandBrakeCLI"));
    if (HandBrake.isEmpty()) {
        State.SkipWithError("no HandBrakeCLI on the PATH (see bench/README.md)");
        return;
    }
    QString Output;
    for (auto _ : State) {
        QProcess Scan;
        Scan.setProcessChannelMode(QProcess::MergedChannels);
        Scan.start(HandBrake, {QStringLiteral("--scan"), QStringLiteral("-i"), TwoHourFilm()});
        Scan.waitForFinished(-1);
        Output = QString::fromLocal8Bit(Scan.readAll());
    }
    const QRegularExpressionMatch Found =
        QRegularExpression(QStringLiteral("\\+ autocrop: (\\d+)/(\\d+)/(\\d+)/(\\d+)"))
            .match(Output);
    if (!Found.hasMatch()) {
        State.SkipWithError("HandBrakeCLI printed no autocrop");
        return;
    }
    Report(State, {Found.captured(3).toInt(), Found.captured(4).toInt(), Found.captured(1).toInt(),
                   Found.captured(2).toInt()});
}

BENCHMARK(AutocropFilm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HandBrakeScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Generated before any timing.
    TwoHourFilm();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
