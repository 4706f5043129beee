// kadrel info on a two-hour VOB set, as a whole process, beside ffprobe asked for the same
// facts:
//   InfoProcess/Project  `kadrel info SET.d2v --json`: the project read, each of its four files'
//                        running time scanned, the first opened for its picture facts
//   InfoProcess/Vob      `kadrel info PART.vob --json` on the first file alone
//   InfoInProcess        what that command does inside one process (DetectSourceKind and
//                        ProbeSource of the project), without starting a program
//   FfprobeEachFile      ffprobe asked for each file's duration and picture facts, four
//                        processes
//   FfprobeConcat        ffprobe reading the four files as one stream (its concat protocol),
//                        one process
// The set is four program streams of 30 minutes each (three of them the crop benchmark's
// duration set), written once by the test-video generator into bench/data/.

#include "bench_data.h"
#include "source/input_kind.h"
#include "source/source_probe.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// The crop benchmark's duration set and a fourth file of 30:00: two hours with a DVD's bytes
// per second, so the duration scan near each file's end reads what it reads on a disc. The
// picture is small only to keep the set quick to write.
QStringList TwoHourSet() {
    QStringList Files = DurationSet();
    Files << GeneratedStream(QStringLiteral("duration-176x144-2500k-45000-4.vob"),
                         {.Width = 176, .Height = 144, .Frames = 45000, .BitRateKbit = 2500});
    return Files;
}

QString TwoHourProject() {
    const QString Project = QStringLiteral(KADREL_BENCH_DATA) + QStringLiteral("/two-hours.d2v");
    WriteProjectFile(Project, TwoHourSet());
    return Project;
}

// CPU seconds (user and system) of the finished child processes so far.
double ChildCpuSeconds() {
    rusage Usage{};
    getrusage(RUSAGE_CHILDREN, &Usage);
    const auto Seconds = [](const timeval& T) { return double(T.tv_sec) + T.tv_usec / 1e6; };
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// Runs a program to its end and returns its standard output.
QByteArray Run(const QString& Program, const QStringList& Arguments) {
    QProcess Process;
    Process.start(Program, Arguments);
    Process.waitForFinished(-1);
    return Process.readAllStandardOutput();
}

// The CPU time the programs run since Start took, per iteration, as the counter
// "child_cpu_ms": what a loaded machine's waits do not inflate.
void CountChildCpu(benchmark::State& State, double Start) {
    State.counters["child_cpu_ms"] =
        benchmark::Counter((ChildCpuSeconds() - Start) * 1000, benchmark::Counter::kAvgIterations);
}

void InfoProcess(benchmark::State& State) {
    const QString File = State.range(0) == 0 ? TwoHourProject() : TwoHourSet().first();
    QJsonObject Info;
    const double Start = ChildCpuSeconds();
    for (auto _ : State)
        Info = QJsonDocument::fromJson(
                   Run(QStringLiteral(KADREL_EXECUTABLE), {"info", File, "--json"}))
                   .object();
    CountChildCpu(State, Start);
    State.SetLabel(qPrintable(QStringLiteral("%1 s, %2 frames")
                                  .arg(Info[QStringLiteral("duration")].toDouble())
                                  .arg(Info[QStringLiteral("frames")].toInteger())));
}

void InfoInProcess(benchmark::State& State) {
    const QString Project = TwoHourProject();
    SourceInfo Source;
    for (auto _ : State)
        Source = ProbeSource(Project, DetectSourceKind(Project));
    State.SetLabel(qPrintable(QStringLiteral("%1 s").arg(Source.Seconds)));
}

QStringList FfprobeArguments(const QString& Input) {
    return {"-v",
            "error",
            "-select_streams",
            "v:0",
            "-show_entries",
            "stream=width,height,display_aspect_ratio,r_frame_rate:format=duration",
            "-of",
            "json",
            Input};
}

void FfprobeEachFile(benchmark::State& State) {
    const QString Tool = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (Tool.isEmpty()) {
        State.SkipWithError("no ffprobe on the PATH (see bench/README.md)");
        return;
    }
    const QStringList Files = TwoHourSet();
    double Seconds = 0;
    const double Start = ChildCpuSeconds();
    for (auto _ : State) {
        Seconds = 0;
        for (const QString& File : Files)
            Seconds += QJsonDocument::fromJson(Run(Tool, FfprobeArguments(File)))
                           .object()[QStringLiteral("format")][QStringLiteral("duration")]
                           .toString()
                           .toDouble();
    }
    CountChildCpu(State, Start);
    State.SetLabel(qPrintable(QStringLiteral("%1 s").arg(Seconds)));
}

void FfprobeConcat(benchmark::State& State) {
    const QString Tool = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (Tool.isEmpty()) {
        State.SkipWithError("no ffprobe on the PATH (see bench/README.md)");
        return;
    }
    const QString Concat = QStringLiteral("concat:") + TwoHourSet().join(QLatin1Char('|'));
    QString Seconds;
    const double Start = ChildCpuSeconds();
    for (auto _ : State)
        Seconds = QJsonDocument::fromJson(Run(Tool, FfprobeArguments(Concat)))
                      .object()[QStringLiteral("format")][QStringLiteral("duration")]
                      .toString();
    CountChildCpu(State, Start);
    State.SetLabel(qPrintable(Seconds + QStringLiteral(" s")));
}

BENCHMARK(InfoProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InfoInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FfprobeEachFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FfprobeConcat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Generated before any timing.
    TwoHourProject();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
