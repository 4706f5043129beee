// The whole-film Autocrop beside HandBrake's scan and the ffmpeg tool's cropdetect filter on
// every case of the Autocrop corpus (tests/support/autocrop_corpus.h), ten seconds of each:
//   AutocropFilm/CASE   open the file, count its frames, look at 20 frames spread over it
//   HandBrakeScan/CASE  HandBrakeCLI --scan -i FILE, a whole process (10 previews)
//   Cropdetect/CASE     ffmpeg -i FILE -vf cropdetect -f null -, a whole process decoding every
//                       frame; the edges it found over all of them (x1, x2, y1, y2)
// Counters: each side's margin, "off", the rows and columns by which the four sides miss the
// expected margins (the true bars to the even row; none where the picture opens up; the bottom
// bar with the rows coded below a 1080-line picture for the tools that show them), and "cut",
// how many of them reach into the picture.

#include "autocrop_corpus.h"
#include "bench_data.h"
#include "crop/film_autocrop.h"
#include "video/mpeg2_decoder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

namespace {

constexpr double Seconds = 10;

QString CaseFile(const CorpusCase& Case) {
    return Generated(QStringLiteral("corpus-%1.vob").arg(QLatin1String(Case.Name)),
                     [&](const QString& Path) { WriteCorpusCase(Case, Path, Seconds); });
}

// The margins against the expected ones. Coded: the tool shows the rows coded below a 1080-line
// picture, where its bottom bar goes on.
void Report(benchmark::State& State, const CorpusCase& Case, const CropMargins& Found,
            bool Coded = false) {
    CorpusMargins Want = ExpectedMargins(Case);
    const int Below = Coded && Case.CodedHeight ? Case.CodedHeight - Case.Height : 0;
    Want.Bottom += Below;
    State.counters["top"] = Found.Y1;
    State.counters["bottom"] = Found.Y2;
    State.counters["left"] = Found.X1;
    State.counters["right"] = Found.X2;
    // Past the true bar is picture; where the picture opens up, every row is.
    const bool OpensUp = Case.Look == CorpusLook::OpensUp;
    const auto Bar = [&](int True) { return OpensUp ? 0 : True; };
    int Off = 0, Cut = 0;
    for (const auto& [Got, Expected, Picture] : {std::tuple{Found.Y1, Want.Top, Bar(Case.Top)},
                                                 {Found.Y2, Want.Bottom, Bar(Case.Bottom) + Below},
                                                 {Found.X1, Want.Left, Bar(Case.Left)},
                                                 {Found.X2, Want.Right, Bar(Case.Right)}}) {
        Off += std::abs(Got - Expected);
        Cut += std::max(0, Got - Picture);
    }
    State.counters["off"] = Off;
    State.counters["cut"] = Cut;
}

QString RunTool(const char* Name, const QStringList& Args) {
    QProcess Process;
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Tool(Name), Args);
    Process.waitForFinished(-1);
    return QString::fromLocal8Bit(Process.readAll());
}

void AutocropFilm(benchmark::State& State, const CorpusCase& Case) {
    const QString File = CaseFile(Case);
    std::optional<FilmCrop> Crop;
    for (auto _ : State) {
        TMPEG2Decoder Decoder;
        Decoder.Open(File);
        Crop = FilmAutoCrop(DecoderFrameCount(Decoder), DecoderFrameReader(Decoder));
    }
    Report(State, Case, Crop->Margins);
}

void HandBrakeScan(benchmark::State& State, const CorpusCase& Case) {
    if (Tool("HandBrakeCLI").isEmpty()) {
        State.SkipWithError("no HandBrakeCLI on the PATH (see bench/README.md)");
        return;
    }
    const QString File = CaseFile(Case);
    QString Output;
    for (auto _ : State)
        Output = RunTool("HandBrakeCLI", {QStringLiteral("--scan"), QStringLiteral("-i"), File});
    const QRegularExpressionMatch Found =
        QRegularExpression(QStringLiteral("\\+ autocrop: (\\d+)/(\\d+)/(\\d+)/(\\d+)"))
            .match(Output);
    if (!Found.hasMatch()) {
        State.SkipWithError("HandBrakeCLI printed no autocrop");
        return;
    }
    Report(State, Case,
           {Found.captured(3).toInt(), Found.captured(4).toInt(), Found.captured(1).toInt(),
            Found.captured(2).toInt()},
           true);
}

void Cropdetect(benchmark::State& State, const CorpusCase& Case) {
    if (Tool("ffmpeg").isEmpty()) {
        State.SkipWithError("no ffmpeg on the PATH");
        return;
    }
    const QString File = CaseFile(Case);
    QString Output;
    for (auto _ : State)
        Output = RunTool("ffmpeg", {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                    QStringLiteral("-i"), File, QStringLiteral("-vf"),
                                    QStringLiteral("cropdetect"), QStringLiteral("-f"),
                                    QStringLiteral("null"), QStringLiteral("-")});
    // The last line holds the edges found over every frame.
    QRegularExpressionMatch Last;
    auto Lines = QRegularExpression(QStringLiteral("x1:(\\d+) x2:(\\d+) y1:(\\d+) y2:(\\d+)"))
                     .globalMatch(Output);
    while (Lines.hasNext())
        Last = Lines.next();
    if (!Last.hasMatch()) {
        State.SkipWithError("cropdetect printed nothing");
        return;
    }
    // Edges as the first and last row and column of picture, in the rows the tool decodes.
    const int Rows = Case.CodedHeight ? Case.CodedHeight : Case.Height;
    Report(State, Case,
           {Last.captured(1).toInt(), Case.Width - 1 - Last.captured(2).toInt(),
            Last.captured(3).toInt(), Rows - 1 - Last.captured(4).toInt()},
           true);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const CorpusCase& Case : AutocropCorpus()) {
        const std::string Name = Case.Name;
        // Generated before any timing.
        CaseFile(Case);
        benchmark::RegisterBenchmark(("AutocropFilm/" + Name).c_str(), AutocropFilm, Case)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("HandBrakeScan/" + Name).c_str(), HandBrakeScan, Case)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(("Cropdetect/" + Name).c_str(), Cropdetect, Case)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
