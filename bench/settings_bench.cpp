// How long start-up and closing spend in the settings file when it has grown
// large (other programs' sections, or a user's notes): every key of the
// program read at start-up, and every key written when the main window
// closes with "Save settings on exit" checked, each by its own call.
#include "core/app_paths.h"
#include "core/ini_func.h"
#include "core/settings.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A settings file of about Megabytes MB: filler sections first, the program's
// own sections at the end, where every key costs a walk over the whole file.
// Last changed an hour ago, as a file that has waited since the last run.
void PutLargeFile(const QString& Path, int Megabytes) {
    QByteArray Content;
    for (int I = 0; Content.size() < Megabytes * 1000000; ++I) {
        if (I % 50 == 0)
            Content += "[Other program " + QByteArray::number(I) + "]\n";
        Content += "note " + QByteArray::number(I) + "=a value of moderate length\n";
    }
    Content += "[Resolution]\naspect ratio=1.78\nwidth multiplier id=4\nheight multiplier id=4\n"
               "[Bitrate]\nduration=13000\naudio bitrate=128\nexternal audio=0\nsize=700\n"
               "fps=2\nshow video size=0\n"
               "[Filters]\nfilters visible=1\nfilter extreme=0\nsake only=0\nperfect only=0\n"
               "filter pairs=0\n"
               "[Overhead]\nstandard avi=1\naudio type=2\naudio interleave=1\nuse frames=1\n"
               "calculate overhead=1\n";
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size() ||
        !File.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                          QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot write the settings file");
}

// What closing writes: the filters always, the rest when saving is checked.
void Close(bool Alternate) {
    SaveFilterSettings({true, Alternate, false, Alternate, false});
    SaveMainSettings({Alternate ? 1.33 : 1.78, 4, Alternate ? 3 : 4, QStringLiteral("13000"),
                      Alternate ? QStringLiteral("192") : QStringLiteral("128"), false,
                      Alternate ? QStringLiteral("1400") : QStringLiteral("700"), Alternate ? 3 : 2,
                      false});
    SaveOverheadSettings(
        {true, 2, Alternate ? QStringLiteral("2") : QStringLiteral("1"), true, !Alternate});
}

// Start-up: every key the three windows read, from a file not read before.
void StartUp(benchmark::State& State) {
    QTemporaryDir Dir;
    SetAppDirForTests(Dir.path());
    for (auto _ : State) {
        State.PauseTiming();
        PutLargeFile(Dir.filePath(QStringLiteral("kadrel2.ini")), int(State.range(0)));
        State.ResumeTiming();
        benchmark::DoNotOptimize(LoadMainSettings());
        benchmark::DoNotOptimize(LoadFilterSettings());
        benchmark::DoNotOptimize(LoadOverheadSettings());
    }
    SetAppDirForTests({});
}

// Closing after start-up, with every value as it was (the usual close) or
// with most of them changed (a worst case: nearly every key is rewritten).
void CloseAfterStartUp(benchmark::State& State, bool Changed) {
    QTemporaryDir Dir;
    SetAppDirForTests(Dir.path());
    for (auto _ : State) {
        State.PauseTiming();
        PutLargeFile(Dir.filePath(QStringLiteral("kadrel2.ini")), int(State.range(0)));
        LoadMainSettings();
        State.ResumeTiming();
        Close(Changed);
    }
    SetAppDirForTests({});
}

void CloseUnchanged(benchmark::State& State) {
    CloseAfterStartUp(State, false);
}

void CloseChanged(benchmark::State& State) {
    CloseAfterStartUp(State, true);
}

} // namespace

BENCHMARK(StartUp)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CloseUnchanged)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CloseChanged)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
