// How long Autocrop takes on a 720 x 576 and a 1920 x 1080 frame: all black
// (a third of the rows examined from each side, each a single run of one
// colour), letterboxed (bars 72 / 138 rows high over noise), and the worst
// case, rows of noise with one colour less than the limit of Width div 10,
// where every examined row is read to its end and nearly every pixel is a
// new lookup. The last case also comes as a 32-bit picture, converted first.
#include "crop/autocrop.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

enum class Kind { AllBlack, Letterboxed, NoiseUnderLimit };

QImage Frame(int Width, int Height, Kind What) {
    QImage Picture(Width, Height, QImage::Format_RGB888);
    Picture.fill(Qt::black);
    if (What == Kind::AllBlack)
        return Picture;
    std::mt19937 Random(12345);
    const int Colours = Width / 10 - 1;
    std::vector<QRgb> Palette(Colours);
    for (QRgb& Colour : Palette)
        Colour = Random() & 0xFFFFFF;
    const int Bar = Width == 720 ? 72 : 138; // 16:9 in 4:3 PAL, 2.39:1 in 16:9 HD
    for (int y = 0; y < Height; ++y) {
        if (What == Kind::Letterboxed && (y < Bar || y >= Height - Bar))
            continue;
        uchar* Line = Picture.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            const QRgb Colour =
                What == Kind::Letterboxed ? Random() : Palette[Random() % Palette.size()];
            Line[3 * x] = qRed(Colour);
            Line[3 * x + 1] = qGreen(Colour);
            Line[3 * x + 2] = qBlue(Colour);
        }
    }
    return Picture;
}

void Autocrop(benchmark::State& State, int Width, int Height, Kind What,
              QImage::Format Format = QImage::Format_RGB888) {
    const QImage Picture = Frame(Width, Height, What).convertToFormat(Format);
    AutoCropMargins Found{};
    for (auto _ : State) {
        Found = AutoCrop(Picture);
        benchmark::DoNotOptimize(Found);
    }
    State.counters["top"] = Found.Top;
    State.counters["bottom"] = Found.Bottom;
}

BENCHMARK_CAPTURE(Autocrop, AllBlack720, 720, 576, Kind::AllBlack);
BENCHMARK_CAPTURE(Autocrop, Letterboxed720, 720, 576, Kind::Letterboxed);
BENCHMARK_CAPTURE(Autocrop, NoiseUnderLimit720, 720, 576, Kind::NoiseUnderLimit);
BENCHMARK_CAPTURE(Autocrop, AllBlack1080, 1920, 1080, Kind::AllBlack);
BENCHMARK_CAPTURE(Autocrop, Letterboxed1080, 1920, 1080, Kind::Letterboxed);
BENCHMARK_CAPTURE(Autocrop, NoiseUnderLimit1080, 1920, 1080, Kind::NoiseUnderLimit);
BENCHMARK_CAPTURE(Autocrop, NoiseUnderLimit1080Rgb32, 1920, 1080, Kind::NoiseUnderLimit,
                  QImage::Format_RGB32);

} // namespace

BENCHMARK_MAIN();
