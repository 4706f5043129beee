// Autocrop over a whole film: the bars of one picture on four sides, the frames it looks at,
// how it combines them, and generated films decoded as the crop window decodes them.
#include "crop/film_autocrop.h"

#include "core/errors.h"
#include "test_video.h"
#include "video/mpeg2_decoder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

// Margins in failure messages as left, right, top, bottom.
void PrintTo(const CropMargins& M, std::ostream* Out) {
    *Out << "left " << M.X1 << ", right " << M.X2 << ", top " << M.Y1 << ", bottom " << M.Y2;
}

namespace {

// A picture of random colours inside bars of Bar's colour with up to Grain levels of noise.
QImage Framed(int Width, int Height, const CropMargins& Bars, QColor Bar = Qt::black, int Grain = 0,
              unsigned Seed = 1) {
    std::mt19937 Random(Seed);
    QImage Picture(Width, Height, QImage::Format_RGB888);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const bool InBar =
                X < Bars.X1 || X >= Width - Bars.X2 || Y < Bars.Y1 || Y >= Height - Bars.Y2;
            auto Level = [&](int Base) {
                return std::clamp(Base + int(Random() % (2 * Grain + 1)) - Grain, 0, 255);
            };
            Picture.setPixel(X, Y,
                             InBar ? qRgb(Level(Bar.red()), Level(Bar.green()), Level(Bar.blue()))
                                   : Random() & 0xFFFFFF);
        }
    return Picture;
}

TEST(FrameBars, FindsGrainyBarsOnFourSides) {
    const CropMargins Bars{24, 30, 40, 44};
    EXPECT_EQ(FrameBars(Framed(352, 288, Bars, QColor(20, 20, 20), 10)), Bars);
    EXPECT_EQ(FrameBars(Framed(352, 288, Bars, QColor(128, 128, 128), 10)), Bars);
    EXPECT_EQ(FrameBars(Framed(352, 288, {})), CropMargins{});
    // A single stray bright pixel in a bar row does not end the bar.
    QImage Speck = Framed(352, 288, Bars);
    Speck.setPixel(100, 10, qRgb(255, 255, 255));
    EXPECT_EQ(FrameBars(Speck), Bars);
}

// Text in the bottom bar, with bar rows between it and the picture, is not picture; text
// touching the picture is, and so is a stretch of bar too short to tell them apart.
TEST(FrameBars, PassesOverTextInsideABar) {
    const CropMargins Bars{0, 0, 48, 48};
    auto WithText = [&](int Top, int Rows) {
        QImage Picture = Framed(352, 288, Bars);
        for (int Y = Top; Y < Top + Rows; ++Y)
            for (int X = 100; X < 250; X += 3)
                Picture.setPixel(X, Y, qRgb(235, 235, 235));
        return Picture;
    };
    bool Passed = false;
    EXPECT_EQ(FrameBars(WithText(288 - 32, 16), &Passed), Bars);
    EXPECT_TRUE(Passed);
    EXPECT_EQ(FrameBars(WithText(288 - 48, 16), &Passed), (CropMargins{0, 0, 48, 32}));
    EXPECT_FALSE(Passed);
    EXPECT_EQ(FrameBars(WithText(288 - 46, 16), &Passed), (CropMargins{0, 0, 48, 30}));
    EXPECT_FALSE(Passed);
    // A logo at the very edge has no bar outside it.
    EXPECT_EQ(FrameBars(WithText(0, 16)), (CropMargins{0, 0, 0, 48}));
}

TEST(FrameBars, NearlyUniformPicturesHaveNone) {
    QImage Black(720, 576, QImage::Format_RGB888);
    Black.fill(Qt::black);
    EXPECT_EQ(FrameBars(Black), std::nullopt);
    EXPECT_EQ(FrameBars(Framed(720, 576, {720, 0, 0, 0}, QColor(10, 10, 10), 8)), std::nullopt);
    // A fade: each row one colour, darker towards the bottom.
    QImage Fade(720, 576, QImage::Format_RGB888);
    for (int Y = 0; Y < 576; ++Y)
        for (int X = 0; X < 720; ++X)
            Fade.setPixel(X, Y, qRgb(Y / 3, Y / 3, Y / 4));
    EXPECT_EQ(FrameBars(Fade), std::nullopt);
    // Black with a caption in the middle: no picture either.
    QImage Caption = Black;
    for (int Y = 280; Y < 296; ++Y)
        for (int X = 300; X < 420; X += 2)
            Caption.setPixel(X, Y, qRgb(255, 255, 255));
    EXPECT_EQ(FrameBars(Caption), std::nullopt);
    EXPECT_EQ(FrameBars(QImage()), std::nullopt);
    EXPECT_EQ(FrameBars(Black.copy(0, 0, 1, 576)), std::nullopt);
}

TEST(FilmSampleFrames, SpreadsOverAllButTheEnds) {
    const std::vector<int64_t> Numbers = FilmSampleFrames(180000, {});
    ASSERT_EQ(Numbers.size(), 20u);
    EXPECT_EQ(Numbers.front(), 1 + 9000 + 4050);
    EXPECT_EQ(Numbers.back(), 1 + 9000 + 19 * 8100 + 4050);
    EXPECT_EQ(FilmSampleFrames(1000, {5, 0.1}), (std::vector<int64_t>{181, 341, 501, 661, 821}));
    // A film of fewer frames than asked for gives each frame once.
    EXPECT_EQ(FilmSampleFrames(3, {20, 0}), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(FilmSampleFrames(1, {}), (std::vector<int64_t>{1}));
    EXPECT_THROW(FilmSampleFrames(100, {0, 0.05}), KadrelError);
    EXPECT_THROW(FilmSampleFrames(100, {20, 0.5}), KadrelError);
    EXPECT_THROW(FilmSampleFrames(100, {20, -0.1}), KadrelError);
    EXPECT_THROW(FilmSampleFrames(0, {}), KadrelError);
}

// Frames of a film given by number, counting the reads.
struct FakeFilm {
    std::map<int64_t, QImage> Pictures;
    int Reads = 0;
    FilmFrameReader Reader() {
        return [this](int64_t Number) {
            ++Reads;
            const auto Found = Pictures.find(Number);
            return Found == Pictures.end() ? QImage() : Found->second;
        };
    }
};

// Two frames with picture disagree on every side: a tie, which the narrower bar wins.
TEST(FilmAutoCrop, KeepsThePictureEveryFrameShowsWithEvenMargins) {
    FakeFilm Film;
    QImage Black(352, 288, QImage::Format_RGB888);
    Black.fill(Qt::black);
    // Frame 1 with a line of text inside its bottom bar.
    QImage Subtitled = Framed(352, 288, {21, 24, 45, 40});
    for (int Y = 258; Y < 268; ++Y)
        for (int X = 100; X < 250; X += 3)
            Subtitled.setPixel(X, Y, qRgb(235, 235, 235));
    Film.Pictures = {{1, Subtitled}, {2, Framed(352, 288, {25, 23, 40, 47})}, {3, Black}};
    const std::optional<FilmCrop> Crop = FilmAutoCrop(4, Film.Reader(), {4, 0});
    ASSERT_TRUE(Crop);
    EXPECT_EQ(Crop->Margins, (CropMargins{20, 22, 40, 40}));
    ASSERT_EQ(Crop->Frames.size(), 4u);
    EXPECT_EQ(Crop->Frames[0].Use, FilmFrameUse::Used);
    EXPECT_TRUE(Crop->Frames[0].TextInBar);
    EXPECT_FALSE(Crop->Frames[1].TextInBar);
    EXPECT_EQ(Crop->Frames[1].Bars, (CropMargins{25, 23, 40, 47}));
    EXPECT_EQ(Crop->Frames[2].Use, FilmFrameUse::Uniform);
    EXPECT_EQ(Crop->Frames[3].Use, FilmFrameUse::Missing);
    EXPECT_EQ(Crop->UsedFrames(), 2);
    EXPECT_EQ(Crop->DisagreeingFrames(), (std::vector<int64_t>{1, 2}));
    const QString Report = FilmCropReport(*Crop);
    EXPECT_TRUE(Report.startsWith(
        QStringLiteral("Margins left 20, right 22, top 40, bottom 40: on each side the bar most "
                       "of the 2 of 4 frames looked at that show a picture agree on, narrowed "
                       "where one shows picture inside it, rounded down to even.\nFrames that "
                       "disagree: 1, 2.\n\nFrame 1:")))
        << Report.toStdString();
    EXPECT_TRUE(Report.contains(QStringLiteral("Frame 1: left 21, right 24, top 45, bottom 40 "
                                               "(text in a bar passed over), disagrees\n")));
    EXPECT_TRUE(Report.contains(
        QStringLiteral("Frame 2: left 25, right 23, top 40, bottom 47, disagrees\n")));
    EXPECT_TRUE(Report.contains(QStringLiteral("Frame 3: no picture, left out")));
    EXPECT_TRUE(Report.contains(QStringLiteral("Frame 4: not decoded, left out")));
}

// A 352 x 288 luma frame with black bars (level 16) of Top and Bottom rows around a picture of
// random levels. Ringing: the bar rows next to the picture vary by up to 14 levels, as an
// encoder's blocks that hold bar and picture leave them (within a block's reach of the picture,
// or, further, as no encoder does). Dark: the picture rows next to the bars are a faint dark
// grey, as a night scene is.
struct LumaLook {
    int Top = 40, Bottom = 40;
    int Ringing = 0, Dark = 0;
};

QImage LumaFrame(const LumaLook& Look, unsigned Seed) {
    std::mt19937 Random(Seed);
    QImage Luma(352, 288, QImage::Format_Grayscale8);
    for (int Y = 0; Y < 288; ++Y) {
        const int IntoBar = std::max(Look.Top - 1 - Y, Y - (288 - Look.Bottom)); // 0 at the edge
        const int IntoPicture = std::min(Y - Look.Top, 288 - Look.Bottom - 1 - Y);
        for (int X = 0; X < 352; ++X) {
            int Level = 16 + int(Random() % 220);
            if (IntoBar >= 0)
                Level = IntoBar < Look.Ringing ? 16 + int(Random() % 29) - 14 : 16;
            else if (IntoPicture < Look.Dark)
                Level = 20 + int(Random() % 5);
            Luma.scanLine(Y)[X] = uchar(std::clamp(Level, 0, 255));
        }
    }
    return Luma;
}

struct AgreementCase {
    const char* Name;
    std::vector<LumaLook> Frames;
    int Top, Bottom; // the proposal
    std::vector<int64_t> Disagreeing;
};

void PrintTo(const AgreementCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class Agreement : public testing::TestWithParam<AgreementCase> {};

// Ringing within a block of the picture belongs to the bar. Each side takes the bar most frames
// agree on: a frame whose noise hides the bar's last rows, or whose dark picture looks like more
// bar, is named and outvoted; a frame that shows picture inside the bar wins over any majority.
TEST_P(Agreement, DecidesEachSideByMostFramesUnlessOneShowsPictureInside) {
    const AgreementCase& C = GetParam();
    FakeFilm Film;
    for (size_t I = 0; I < C.Frames.size(); ++I)
        Film.Pictures[int64_t(I) + 1] = LumaFrame(C.Frames[I], unsigned(I) + 1);
    const int64_t Count = int64_t(C.Frames.size());
    const std::optional<FilmCrop> Crop = FilmAutoCrop(Count, Film.Reader(), {int(Count), 0});
    ASSERT_TRUE(Crop);
    EXPECT_EQ(Crop->Margins, (CropMargins{0, 0, C.Top, C.Bottom}))
        << FilmCropReport(*Crop).toStdString();
    EXPECT_EQ(Crop->DisagreeingFrames(), C.Disagreeing);
}

const LumaLook Plain{};
const LumaLook Ringing{40, 40, 6, 0};
const LumaLook Noisy{40, 40, 20, 0};
const LumaLook Dark{40, 40, 0, 30};
const LumaLook Full{0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    FilmAutoCrop, Agreement,
    testing::Values(
        AgreementCase{"RingingIsPassedOver", {Plain, Ringing, Plain, Ringing}, 40, 40, {}},
        AgreementCase{"NoiseIsOutvoted", {Plain, Noisy, Plain, Noisy, Plain}, 40, 40, {2, 4}},
        AgreementCase{"DarkPictureIsOutvoted", {Dark, Dark, Plain, Plain, Plain}, 40, 40, {1, 2}},
        AgreementCase{"OddBarsRoundDownToEven", {{37, 43}, {37, 43}, {37, 43}}, 36, 42, {}},
        AgreementCase{
            "PictureInsideTheBarWins", {Plain, Plain, Full, Plain, Plain}, 0, 0, {1, 2, 4, 5}}),
    [](const testing::TestParamInfo<AgreementCase>& Info) { return std::string(Info.param.Name); });

TEST(FilmAutoCrop, ReportsProgressAndStopsWhenCancelled) {
    FakeFilm Film;
    for (int64_t Number = 1; Number <= 10; ++Number)
        Film.Pictures[Number] = Framed(64, 48, {0, 0, 8, 8});
    std::vector<std::pair<int, int>> Told;
    const auto Complete = FilmAutoCrop(10, Film.Reader(), {10, 0}, [&](int Done, int Total) {
        Told.emplace_back(Done, Total);
        return true;
    });
    ASSERT_TRUE(Complete);
    ASSERT_EQ(Told.size(), 11u);
    EXPECT_EQ(Told.front(), std::make_pair(0, 10));
    EXPECT_EQ(Told.back(), std::make_pair(10, 10));

    Film.Reads = 0;
    const auto Cancelled =
        FilmAutoCrop(10, Film.Reader(), {10, 0}, [](int Done, int) { return Done < 3; });
    EXPECT_FALSE(Cancelled);
    EXPECT_EQ(Film.Reads, 3);
    Film.Reads = 0;
    EXPECT_FALSE(FilmAutoCrop(10, Film.Reader(), {10, 0}, [](int, int) { return false; }));
    EXPECT_EQ(Film.Reads, 0);
}

TEST(FilmAutoCrop, FailsWhenNoFrameShowsAPicture) {
    FakeFilm Film;
    QImage Black(64, 48, QImage::Format_RGB888);
    Black.fill(Qt::black);
    Film.Pictures = {{1, Black}};
    try {
        FilmAutoCrop(2, Film.Reader(), {2, 0});
        FAIL() << "no error";
    } catch (const KadrelError& Error) {
        EXPECT_EQ(Error.message(), QStringLiteral("None of the 2 frames looked at shows a "
                                                  "picture: no margins proposed."));
    }
}

// Generated films, decoded as the crop window decodes them. 300 frames at 25 f/s with grain
// over the picture; the expected margins are each bar, rounded down to even.
struct FilmCase {
    const char* Name;
    TTestVideoSpec Spec;
    CropMargins Want;
};

// Keeps GoogleTest from printing a case's bytes.
void PrintTo(const FilmCase& C, std::ostream* Out) {
    *Out << C.Name;
}

TTestVideoSpec Film(int Top, int Bottom, int Left, int Right, std::vector<TTestScene> Scenes = {},
                    QColor Bar = Qt::black) {
    TTestVideoSpec Spec;
    Spec.Frames = 300;
    Spec.Noise = 16;
    Spec.BarTop = Top;
    Spec.BarBottom = Bottom;
    Spec.BarLeft = Left;
    Spec.BarRight = Right;
    Spec.BarColor = Bar;
    Spec.Scenes = std::move(Scenes);
    return Spec;
}

class GeneratedFilms : public testing::TestWithParam<FilmCase> {};

// Autocrop film on a video file, as the crop window runs it.
FilmCrop CropOfFile(const QString& Path) {
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    const std::optional<FilmCrop> Crop =
        FilmAutoCrop(DecoderFrameCount(Decoder), DecoderFrameReader(Decoder));
    if (!Crop)
        throw std::runtime_error("not cancelled, yet no result");
    return *Crop;
}

TEST_P(GeneratedFilms, GiveEachSideToTheRow) {
    const FilmCase& C = GetParam();
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("film.vob");
    WriteTestVideo(Path, C.Spec);
    const std::optional<FilmCrop> Crop = CropOfFile(Path);
    EXPECT_EQ(Crop->Margins, C.Want) << FilmCropReport(*Crop).toStdString();
    // Each frame's bars to the row: black frames are left out, a frame whose picture opens up
    // has none, text in a bar is passed over and said. A dark frame whose only bright spot is the
    // frame code may go either way.
    const CropMargins Bars{C.Spec.BarLeft, C.Spec.BarRight, C.Spec.BarTop, C.Spec.BarBottom};
    for (const FilmCropFrame& Frame : Crop->Frames) {
        std::optional<TTestLook> Look;
        for (const TTestScene& Scene : C.Spec.Scenes)
            if (!Look && Scene.First <= Frame.Number && Frame.Number <= Scene.Last)
                Look = Scene.Look;
        if (Look == TTestLook::Dark)
            continue;
        if (Look == TTestLook::Black) {
            EXPECT_EQ(Frame.Use, FilmFrameUse::Uniform) << Frame.Number;
            continue;
        }
        EXPECT_EQ(Frame.Use, FilmFrameUse::Used) << Frame.Number;
        EXPECT_EQ(Frame.Bars, Look == TTestLook::FullFrame ? CropMargins{} : Bars) << Frame.Number;
        EXPECT_EQ(Frame.TextInBar, Look == TTestLook::Subtitles) << Frame.Number;
    }
}

TTestVideoSpec Pillarboxed() {
    TTestVideoSpec Spec = Film(0, 0, 44, 44); // 264 of 352 columns: 4:3 inside 16:9
    Spec.Aspect = TTestAspect::Ratio16x9;
    return Spec;
}

TTestVideoSpec LowBitrate() {
    TTestVideoSpec Spec = Film(72, 72, 0, 0, {{100, 130, TTestLook::Dark}});
    Spec.Width = 720;
    Spec.Height = 576;
    Spec.Frames = 150;
    Spec.BitRateKbit = 1500;
    return Spec;
}

INSTANTIATE_TEST_SUITE_P(
    FilmAutoCrop, GeneratedFilms,
    testing::Values(
        FilmCase{"LetterboxedWithDarkOpeningAndAFade",
                 Film(40, 40, 0, 0, {{1, 75, TTestLook::Dark}, {150, 170, TTestLook::Black}}),
                 {0, 0, 40, 40}},
        FilmCase{"Windowboxed", Film(32, 36, 24, 28), {24, 28, 32, 36}},
        FilmCase{"PillarboxedFourThreeInSixteenNine", Pillarboxed(), {44, 44, 0, 0}},
        FilmCase{"OpensToTheFullFrameInOneScene",
                 Film(48, 48, 0, 0, {{120, 160, TTestLook::FullFrame}}),
                 {0, 0, 0, 0}},
        FilmCase{
            "SubtitlesInTheBottomBar",
            Film(48, 48, 0, 0, {{40, 90, TTestLook::Subtitles}, {180, 240, TTestLook::Subtitles}}),
            {0, 0, 48, 48}},
        FilmCase{
            "GreyBarsOfOddHeight", Film(37, 43, 0, 0, {}, QColor(100, 100, 100)), {0, 0, 36, 42}},
        FilmCase{"PalAtALowBitrate", LowBitrate(), {0, 0, 72, 72}}),
    [](const testing::TestParamInfo<FilmCase>& Info) { return std::string(Info.param.Name); });

// The margins HandBrake's command line proposes for a file (its scan prints "+ autocrop:
// top/bottom/left/right"), or a failure.
std::optional<CropMargins> HandBrakeCrop(const QString& HandBrake, const QString& Path) {
    QProcess Scan;
    Scan.setProcessChannelMode(QProcess::MergedChannels);
    Scan.start(HandBrake, {QStringLiteral("--scan"), QStringLiteral("-i"), Path});
    if (!Scan.waitForFinished(120000))
        return std::nullopt;
    const QRegularExpressionMatch Found =
        QRegularExpression(QStringLiteral("\\+ autocrop: (\\d+)/(\\d+)/(\\d+)/(\\d+)"))
            .match(QString::fromLocal8Bit(Scan.readAll()));
    if (!Found.hasMatch())
        return std::nullopt;
    return CropMargins{Found.captured(3).toInt(), Found.captured(4).toInt(),
                       Found.captured(1).toInt(), Found.captured(2).toInt()};
}

// Where HandBrake's scan is right, both propose the same margins. Where it is not (a scene that
// opens up, bars other than near black, odd bars rounded up into the picture), bench/README.md
// tells; the generated films above check ours.
TEST(FilmAutoCrop, AgreesWithHandBrakesScanWhereItIsRight) {
    const QString HandBrake = QStandardPaths::findExecutable(QStringLiteral("HandBrakeCLI"));
    if (HandBrake.isEmpty())
        GTEST_SKIP() << "HandBrakeCLI is not installed";
    const TTestVideoSpec Films[] = {
        Film(40, 40, 0, 0, {{1, 75, TTestLook::Dark}, {150, 170, TTestLook::Black}}),
        Film(32, 36, 24, 28),
        Film(48, 48, 0, 0, {{40, 90, TTestLook::Subtitles}, {180, 240, TTestLook::Subtitles}})};
    QTemporaryDir Dir;
    for (const TTestVideoSpec& Spec : Films) {
        const QString Path = Dir.filePath(QStringLiteral("film.vob"));
        WriteTestVideo(Path, Spec);
        const std::optional<CropMargins> Theirs = HandBrakeCrop(HandBrake, Path);
        ASSERT_TRUE(Theirs) << "no autocrop in HandBrakeCLI's scan";
        EXPECT_EQ(CropOfFile(Path).Margins, *Theirs);
    }
}

} // namespace
