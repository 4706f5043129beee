/*
 * Checks the "kadrel autocrop" command against the crop window, both on single frames and over
 * whole films. For one frame, its margins must equal what the window's Autocrop finds on the same
 * frame. For a film, they must equal what Autocrop film proposes and what the FilmAutoCrop unit
 * returns, including the frames that disagree. The fixture provides the generated videos, the
 * command runner and the crop window. Exit status 0 means success, 1 a frame or file the command
 * cannot use, and 2 conflicting options.
 */
#include "cli_fixture.h"

#include "crop/film_autocrop.h"
#include "source/input_kind.h"
#include "video/mpeg2_decoder.h"

#include <QJsonArray>

// kadrel autocrop against the crop window's Autocrop on the same frame and
// its Autocrop film on the same video.

namespace {

class AutocropCommand : public CommandLineTest {};

struct AutocropCase {
    const char* Name;
    TTestVideoSpec Spec;
    int Frame;
};

// Frames are numbered from 1, as the refusal of frame 31 on a 30-frame video shows, so frame 30 is
// the last one. The grey bars check that bars need not be black.
const AutocropCase Cases[] = {
    {"letterbox.vob",
     {.Width = 352, .Height = 288, .Frames = 30, .BarTop = 40, .BarBottom = 40},
     7},
    {"grey-bars.vob",
     {.Width = 480,
      .Height = 288,
      .Frames = 30,
      .BarTop = 24,
      .BarBottom = 56,
      .BarColor = QColor(40, 40, 40)},
     30},
    {"no-bars.vob", {.Width = 352, .Height = 288, .Frames = 30}, 1},
};

TEST_F(AutocropCommand, FindsTheBarsTheCropWindowFindsOnTheFrame) {
    for (const AutocropCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Video(QLatin1String(Case.Name), Case.Spec);
        const Result Run =
            Kadrel({"autocrop", File, "--frame", QString::number(Case.Frame), "--json"});
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        const QJsonObject Found = Run.Json();

        Kadrel_Crop->OpenSource(File, DetectSourceKind(File));
        Form().eFrame->setText(QString::number(Case.Frame));
        QTest::mouseClick(Form().bGoTo, Qt::LeftButton);
        ChooseFile("iAutoCrop");
        // Margins are listed as left, right, top, bottom.
        EXPECT_EQ(Margins(), QStringList({"0", "0", QString::number(Found["top"].toInt()),
                                          QString::number(Found["bottom"].toInt())}));
        EXPECT_EQ(Found["left"].toInt(), 0);
        EXPECT_EQ(Found["right"].toInt(), 0);
        EXPECT_EQ(Found["frames"].toArray(), QJsonArray({Case.Frame}));
        // The bars are found, give or take the rows the encoder blurs.
        EXPECT_NEAR(Found["top"].toInt(), Case.Spec.BarTop, 8);
        EXPECT_NEAR(Found["bottom"].toInt(), Case.Spec.BarBottom, 8);
    }
}

TEST_F(AutocropCommand, FindsAPicturesBarsToTheRowAndSaysSoInText) {
    QImage Picture(200, 120, QImage::Format_RGB888);
    Picture.fill(Qt::black);
    // Rows 30 to 99 carry the picture, so the bars are 30 rows on top and 120 - 100 = 20 rows at
    // the bottom, leaving 200 x 70.
    for (int Y = 30; Y < 100; ++Y)
        for (int X = 0; X < 200; ++X)
            Picture.setPixelColor(X, Y, QColor(X, Y, (X * Y) % 256));
    const QString File = Temp("bars.png");
    ASSERT_TRUE(Picture.save(File));
    const Result Run = Kadrel({"autocrop", File, "--frame", "1"});
    ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
    EXPECT_EQ(QString::fromUtf8(Run.Out), "Left             0 pixels\n"
                                          "Top             30 pixels\n"
                                          "Right            0 pixels\n"
                                          "Bottom          20 pixels\n"
                                          "Picture left  200 x 70 pixels\n"
                                          "Frames        1\n");
}

// Windowboxed: bars on all four sides, over grain.
TTestVideoSpec Windowboxed() {
    TTestVideoSpec Spec = CommandLineTest::FilmSpec();
    Spec.Noise = 16;
    Spec.BarTop = 32;
    Spec.BarBottom = 36;
    Spec.BarLeft = 24;
    Spec.BarRight = 28;
    return Spec;
}

// Only frames marked Used are listed, in the order of Crop.Frames, matching how the command's
// "frames" array is compared.
QJsonArray UsedFrames(const FilmCrop& Crop) {
    QJsonArray Frames;
    for (const FilmCropFrame& Frame : Crop.Frames)
        if (Frame.Use == FilmFrameUse::Used)
            Frames.append(qint64(Frame.Number));
    return Frames;
}

QJsonArray Numbers(const std::vector<int64_t>& List) {
    QJsonArray Array;
    for (const int64_t Number : List)
        Array.append(qint64(Number));
    return Array;
}

TEST_F(AutocropCommand, OverTheWholeFilmProposesWhatAutocropFilmProposes) {
    const QString File = Video("windowbox.vob", Windowboxed());
    const Result Run = Kadrel({"autocrop", File, "--json"});
    ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
    const QJsonObject Found = Run.Json();
    EXPECT_EQ(Found["left"].toInt(), 24);
    EXPECT_EQ(Found["right"].toInt(), 28);
    EXPECT_EQ(Found["top"].toInt(), 32);
    EXPECT_EQ(Found["bottom"].toInt(), 36);
    // Without --frames or --frame, the command samples 20 frames.
    EXPECT_EQ(Found["frames"].toArray().size(), 20);
    EXPECT_EQ(Found["disagreeing"].toArray(), QJsonArray());

    Kadrel_Crop->OpenSource(File, DetectSourceKind(File));
    ChooseFile("iAutoCropFilm");
    EXPECT_EQ(Margins(), QStringList({"24", "28", "32", "36"}));
    // Autocrop film leaves exactly one message, and the plain output must end with that same text.
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    const QString Plain = QString::fromUtf8(Kadrel({"autocrop", File}).Out);
    EXPECT_TRUE(Plain.startsWith("Left            24 pixels\n")) << Plain.toStdString();
    EXPECT_TRUE(Plain.endsWith("\n" + Scripted.Messages[0].Text + "\n")) << Plain.toStdString();

    // --frames: the unit itself, asked for as many frames.
    const QJsonObject Eight = Kadrel({"autocrop", File, "--frames", "8", "--json"}).Json();
    TMPEG2Decoder Decoder;
    Decoder.Open(File);
    const std::optional<FilmCrop> Unit =
        FilmAutoCrop(DecoderFrameCount(Decoder), DecoderFrameReader(Decoder), {.Frames = 8});
    ASSERT_TRUE(Unit);
    EXPECT_EQ(Eight["frames"].toArray(), UsedFrames(*Unit));
    EXPECT_EQ(Eight["frames"].toArray().size(), 8);
    EXPECT_EQ(Eight["top"].toInt(), Unit->Margins.Y1);
    EXPECT_EQ(Eight["left"].toInt(), Unit->Margins.X1);
}

// A film whose picture opens up to the full frame in one scene: the frames with bars disagree
// with the proposal, in JSON as the unit names them and in text as the crop window's message.
TEST_F(AutocropCommand, NamesTheFramesThatDisagree) {
    TTestVideoSpec Spec = CommandLineTest::FilmSpec();
    Spec.Noise = 16;
    Spec.BarTop = Spec.BarBottom = 40;
    // The second half of the film shows the full frame, so the proposal has no top bar and the
    // first half's frames disagree with it.
    Spec.Scenes = {{Spec.Frames / 2, Spec.Frames - 1, TTestLook::FullFrame}};
    const QString File = Video("opens-up.vob", Spec);
    TMPEG2Decoder Decoder;
    Decoder.Open(File);
    const std::optional<FilmCrop> Unit =
        FilmAutoCrop(DecoderFrameCount(Decoder), DecoderFrameReader(Decoder));
    ASSERT_TRUE(Unit);
    ASSERT_FALSE(Unit->DisagreeingFrames().empty());
    const QJsonObject Found = Kadrel({"autocrop", File, "--json"}).Json();
    EXPECT_EQ(Found["top"].toInt(), 0);
    EXPECT_EQ(Found["disagreeing"].toArray(), Numbers(Unit->DisagreeingFrames()));
    const QString Plain = QString::fromUtf8(Kadrel({"autocrop", File}).Out);
    EXPECT_TRUE(Plain.contains(
        QStringLiteral("\nFrames that disagree: %1, ").arg(Unit->DisagreeingFrames().front())))
        << Plain.toStdString();
}

TEST_F(AutocropCommand, RefusesFramesItCannotRead) {
    const QString File = Video("no-bars.vob", Cases[2].Spec);
    const Result Past = Kadrel({"autocrop", File, "--frame", "31"});
    // A frame past the end gives status 1, while giving both frame options gives status 2.
    EXPECT_EQ(Past.Status, 1);
    EXPECT_TRUE(Past.Err.contains("\"no-bars.vob\" ends before frame 31"))
        << Past.Err.toStdString();
    const Result Both = Kadrel({"autocrop", File, "--frame", "3", "--frames", "20"});
    EXPECT_EQ(Both.Status, 2);
    EXPECT_TRUE(Both.Err.contains("--frame and --frames cannot be given together"));

    QImage Picture(64, 48, QImage::Format_RGB888);
    Picture.fill(Qt::black);
    ASSERT_TRUE(Picture.save(Temp("black.png")));
    const Result OnPicture = Kadrel({"autocrop", Temp("black.png")});
    EXPECT_EQ(OnPicture.Status, 1);
    EXPECT_EQ(OnPicture.Err, "kadrel: Autocrop over the whole film needs a video: give --frame 1 "
                             "to look at the picture\n");
}

} // namespace
