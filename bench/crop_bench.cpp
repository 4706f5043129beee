// The crop window's speed, driven on the offscreen platform as the user drives it, with a
// scripted desktop answering the open dialog:
//   RedrawUnits       what RedrawPreview computes on a 1920 x 1080 picture with four margins
//                     set: a copy of the picture and the four red rectangles
//   CropEdit          a margin typed into the window on that picture: the crop handler with its
//                     RedrawPreview and target ratio, then the preview painted (960 x 540)
//   SetZoom           "+" or "-" clicked on that picture: SetZoom's layout, redraw and paint
//   DurationScan      GetVideoDuration's time-stamp scan of a three-file VOB set of about
//                     30 minutes each (ScanVideoDuration and WholeSeconds per file)
//   DurationFfprobe   ffprobe asked for each file's duration, three whole processes
//   ProjectOpen       the window opening a DGIndex project of the three files: the three scans
//                     and the preview file's first frame on screen
//   GoTo              frame k typed in eFrame, bGoTo clicked, until the picture is painted in
//                     Preview, on a long 720 x 576 stream
// The streams come from the test-video generator and are written once into bench/data/.

#include "app/window_set.h"
#include "bench_data.h"
#include "crop/crop_display.h"
#include "crop/crop_window.h"
#include "scripted_desktop.h"
#include "test_video.h"
#include "video/video_duration.h"

#include "ui_crop_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString DataDir = QStringLiteral(KADREL_BENCH_DATA);

// 50,100 frames of 720 x 576 at 25 f/s, open GOPs of 12 as on a DVD: 33 minutes, 310 MB.
TTestVideoSpec LongSpec() {
    return {.Width = 720, .Height = 576, .Frames = 50100, .Gop = TTestGop::Open};
}

QString LongStream() {
    return GeneratedStream(QStringLiteral("long-720x576-25-open12-50100.vob"), LongSpec());
}

ScriptedDesktop Scripted;

Ui::TKadrel_Crop& Form() {
    return Kadrel_Crop->ui();
}

// Opens a file in the crop window through "Open", the dialog answering with the filter.
void Open(const QString& File, int FilterIndex) {
    Scripted.FileDialogAnswers.push_back({true, File, FilterIndex});
    Form().bOpen->click();
}

// A 1920 x 1080 screenshot of noise opened in the window (shown at half size), with the
// four margins set.
void OpenHdPicture() {
    const QString File = DataDir + QStringLiteral("/hd-noise.png");
    if (!QFileInfo::exists(File)) {
        QImage Picture(1920, 1080, QImage::Format_RGB888);
        quint32 Seed = 1;
        for (int Y = 0; Y < Picture.height(); ++Y) {
            uchar* Line = Picture.scanLine(Y);
            for (int X = 0; X < Picture.width() * 3; ++X)
                Line[X] = uchar((Seed = Seed * 1664525u + 1013904223u) >> 24);
        }
        QDir().mkpath(DataDir);
        Picture.save(File);
    }
    Open(File, 4);
    Form().eX1->setText(QStringLiteral("16"));
    Form().eX2->setText(QStringLiteral("16"));
    Form().eY1->setText(QStringLiteral("140"));
    Form().eY2->setText(QStringLiteral("140"));
}

void RedrawUnits(benchmark::State& State) {
    QImage Picture(1920, 1080, QImage::Format_RGB888);
    Picture.fill(Qt::darkCyan);
    for (auto _ : State) {
        QImage Shown = Picture.copy();
        PaintCropMargins(Shown, {16, 16, 140, 140});
        benchmark::DoNotOptimize(Shown.constBits());
    }
}

// Counts the paint events of a control, so a benchmark can tell that it painted.
struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        Paints += Event->type() == QEvent::Paint;
        return false;
    }
};

void CropEdit(benchmark::State& State) {
    OpenHdPicture();
    PaintCounter Counter;
    Form().Preview->installEventFilter(&Counter);
    int Step = 0;
    for (auto _ : State) {
        Form().eY1->setText((++Step & 1) ? QStringLiteral("138") : QStringLiteral("140"));
        Form().Preview->repaint();
    }
    State.counters["paints"] = Counter.Paints;
    if (!Scripted.Errors.isEmpty())
        State.SkipWithError(qPrintable(Scripted.Errors.join(QLatin1Char(' '))));
}

void SetZoom(benchmark::State& State) {
    OpenHdPicture();
    PaintCounter Counter;
    Form().Preview->installEventFilter(&Counter);
    for (auto _ : State) {
        QPushButton* Zoom = Form().bZoomIn->isEnabled() ? Form().bZoomIn : Form().bZoomOut;
        Zoom->click();
        Form().Preview->repaint();
    }
    State.counters["paints"] = Counter.Paints;
    Form().bZoomIn->click();
    State.counters["full_width"] = Form().Preview->width();
}

void DurationScan(benchmark::State& State) {
    const QStringList Files = DurationSet();
    QStringList Seconds;
    for (auto _ : State) {
        Seconds.clear();
        for (const QString& File : Files)
            Seconds << QString::number(WholeSeconds(ScanVideoDuration(File).Seconds));
    }
    State.SetLabel(qPrintable(Seconds.join(QStringLiteral(" + ")) + QStringLiteral(" s")));
}

void DurationFfprobe(benchmark::State& State) {
    const QString Tool = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (Tool.isEmpty()) {
        State.SkipWithError("no ffprobe on the PATH (see bench/README.md)");
        return;
    }
    const QStringList Files = DurationSet();
    QStringList Seconds;
    for (auto _ : State) {
        Seconds.clear();
        for (const QString& File : Files) {
            QProcess Probe;
            Probe.start(Tool, {"-v", "error", "-show_entries", "format=duration", "-of",
                               "default=noprint_wrappers=1:nokey=1", File});
            Probe.waitForFinished(-1);
            Seconds << QString::fromLatin1(Probe.readAllStandardOutput().trimmed());
        }
    }
    State.SetLabel(qPrintable(Seconds.join(QStringLiteral(" + ")) + QStringLiteral(" s")));
}

void ProjectOpen(benchmark::State& State) {
    const QString Project = DataDir + QStringLiteral("/duration-set.d2v");
    WriteProjectFile(Project, DurationSet());
    for (auto _ : State) {
        Open(Project, 1);
        Form().Preview->repaint();
    }
    if (!Scripted.Errors.isEmpty())
        State.SkipWithError(qPrintable(Scripted.Errors.join(QLatin1Char(' '))));
}

void GoTo(benchmark::State& State) {
    const int Frame = int(State.range(0));
    const TTestVideoSpec Spec = LongSpec();
    Open(LongStream(), 2);
    Form().eFrame->setText(QString::number(Frame));
    PaintCounter Counter;
    Form().Preview->installEventFilter(&Counter);
    for (auto _ : State) {
        Form().bGoTo->click();
        Form().Preview->repaint();
    }
    State.counters["paints"] = Counter.Paints;
    if (ReadFrameNumber(Kadrel_Crop->Picture(), Spec) != Frame)
        State.SkipWithError("go to: wrong frame");
}

BENCHMARK(RedrawUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(CropEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SetZoom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DurationScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DurationFfprobe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ProjectOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GoTo)->Arg(50)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// An offscreen screen of 2560 x 1600, so the 1920 x 1080 picture fits at full size (the
// platform's own screen is 800 x 800).
void UseLargeOffscreenScreen() {
    QDir().mkpath(DataDir);
    const QString Config = DataDir + QStringLiteral("/offscreen-screen.json");
    QFile File(Config);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 2560,
                       "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + Config.toLocal8Bit());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        UseLargeOffscreenScreen();
    QApplication Application(argc, argv);
    setDesktop(&Scripted);
    CreateWindowSet();
    // Measured with the window on screen, painting included.
    Kadrel_Crop->show();
    for (int Round = 0; Round < 100 && !Kadrel_Crop->windowHandle()->isExposed(); ++Round)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    benchmark::Initialize(&argc, argv);
    // Generated before any timing.
    DurationSet();
    LongStream();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindowSet();
    setDesktop(nullptr);
    return 0;
}
