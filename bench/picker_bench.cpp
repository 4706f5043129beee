// How long the resolution picker takes to fill and refilter its list, at the
// default grid and at the largest one a user can set up (min width 1, max
// width 4096, width multiplier 1: about 8,000 rows).
#include "app/main_window.h"
#include "app/window_set.h"
#include "framesize/resolution_window.h"

#include "ui_main_window.h"
#include "ui_resolution_window.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void SetGrid(int MinWidth, int MaxWidth, const QString& Multiplier) {
    Kadrel_Main->Candidates().SetWidthRange(MinWidth, MaxWidth);
    Kadrel_Main->ui().cMpX->setCurrentText(Multiplier);
}

void Fill(benchmark::State& State, int MinWidth, int MaxWidth, const QString& Multiplier) {
    SetGrid(MinWidth, MaxWidth, Multiplier);
    for (auto _ : State) {
        Kadrel_Resolution->FillCandidates(false, Kadrel_Main->GetAspectRatio());
        Kadrel_Resolution->ApplyFilters();
        QApplication::processEvents();
    }
    State.counters["rows"] = Kadrel_Main->Candidates().Count();
}

// A click on a filter box rebuilds and refilters the whole list.
void Refilter(benchmark::State& State, int MinWidth, int MaxWidth, const QString& Multiplier) {
    SetGrid(MinWidth, MaxWidth, Multiplier);
    QCheckBox* Box = Kadrel_Resolution->ui().kFilterErr;
    for (auto _ : State) {
        Box->toggle();
        QApplication::processEvents();
    }
    State.counters["rows"] = Kadrel_Main->Candidates().Count();
}

BENCHMARK_CAPTURE(Fill, Defaults, 32, 1024, QStringLiteral("16"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, Largest, 1, 4096, QStringLiteral("1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Refilter, Defaults, 32, 1024, QStringLiteral("16"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Refilter, Largest, 1, 4096, QStringLiteral("1"))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    CreateWindowSet();
    Kadrel_Resolution->show(); // measure with the list on screen, painting included
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    DestroyWindowSet();
    return 0;
}
