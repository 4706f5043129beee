/*
 * Tests the info command against ffprobe and against what the main window's session holds after
 * the crop window opens the same file. Generated videos of several frame rates and containers are
 * read by both. Disc titles are checked against lsdvd from both a folder and an image. A two-file
 * project is checked for summed whole-second running times. A still picture and the plain-text
 * layout for people come last.
 */
#include "cli_fixture.h"

#include "dvd_test_disc.h"
#include "source/input_kind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <vector>

// kadrel info against ffprobe and against what the crop window reads and
// hands the main window from the same file.

namespace {

// These tests need nothing beyond the command-line fixture.
class InfoCommand : public CommandLineTest {};

// What ffprobe reads of the first video stream, its frames counted.
QJsonObject Ffprobe(const QString& File) {
    QProcess Probe;
    // -count_frames makes ffprobe decode the stream, so nb_read_frames holds the frames it
    // actually read.
    Probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                 "stream=width,height,display_aspect_ratio,sample_aspect_ratio,r_frame_rate,"
                 "nb_read_frames:format=duration",
                 "-of", "json", File});
    EXPECT_TRUE(Probe.waitForFinished(60000));
    const QJsonObject All = QJsonDocument::fromJson(Probe.readAllStandardOutput()).object();
    QJsonObject Stream = All[QStringLiteral("streams")].toArray().first().toObject();
    // The format's duration, printed as a string, is copied into the stream object as a double, so
    // callers read a single object.
    Stream.insert(QStringLiteral("duration"),
                  All[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble());
    return Stream;
}

// Kind and SampleAspect are the command's JSON texts; FreqItem is the entry expected in the main
// window's frame-rate list.
struct InfoCase {
    const char* Name;
    TTestVideoSpec Spec;
    const char* Kind;
    const char* SampleAspect;
    const char* FreqItem; // what the main window's frame-rate list selects
};

// Long enough at a DVD's bytes per second for the running-time scan, which
// looks 100,000 bytes before the end, to land in the last second.
const InfoCase Cases[] = {
    {"ntsc.mpg",
     {.Width = 720,
      .Height = 480,
      .FrameRate = TTestFrameRate::Fps29_97,
      .Aspect = TTestAspect::Ratio16x9,
      .Frames = 120,
      .BitRateKbit = 6000},
     "program_stream",
     "32:27",
     "29.97"},
    {"film.m2v",
     {.Width = 352,
      .Height = 288,
      .Frames = 100,
      .BitRateKbit = 4000,
      .Container = TTestContainer::Elementary},
     "elementary_stream",
     "12:11",
     "25"},
    {"sport.mpg",
     {.Width = 352,
      .Height = 288,
      .FrameRate = TTestFrameRate::Fps59_94,
      .Frames = 240,
      .BitRateKbit = 8000},
     "program_stream",
     "12:11",
     "59.94"},
};

TEST_F(InfoCommand, GivesWhatFfprobeAndTheCropWindowRead) {
    // The three table cases are run along with the fixture's film.vob.
    std::vector<InfoCase> All(std::begin(Cases), std::end(Cases));
    All.push_back({"film.vob", FilmSpec(), "program_stream", "12:11", "25"});
    for (const InfoCase& Case : All) {
        SCOPED_TRACE(Case.Name);
        const QString File = Video(QLatin1String(Case.Name), Case.Spec);
        const Result Run = Kadrel({"info", File, "--json"});
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        const QJsonObject Info = Run.Json();
        EXPECT_EQ(Info["kind"].toString(), Case.Kind);
        EXPECT_EQ(Info["sample_aspect"].toString(), Case.SampleAspect);
        // A single file lists no titles; only discs do.
        EXPECT_FALSE(Info.contains("titles"));

        const QJsonObject Probe = Ffprobe(File);
        EXPECT_EQ(Info["width"].toInt(), Probe["width"].toInt());
        EXPECT_EQ(Info["height"].toInt(), Probe["height"].toInt());
        // The ratios are compared as text, such as 16:9 and 32:27, exactly as ffprobe prints them.
        EXPECT_EQ(Info["display_aspect"].toString(), Probe["display_aspect_ratio"].toString());
        EXPECT_EQ(Info["sample_aspect"].toString(), Probe["sample_aspect_ratio"].toString());
        EXPECT_EQ(Info["frame_rate"].toString(), Probe["r_frame_rate"].toString());
        // The frames are every picture a decoder shows, as ffprobe counts them, and the
        // running time theirs at the stream's rate.
        const double Rate = TestFrameRateValue(Case.Spec.FrameRate);
        // ffprobe gives nb_read_frames as a string.
        EXPECT_EQ(Info["frames"].toInteger(), Probe["nb_read_frames"].toString().toLongLong());
        // For example, 120 frames at 30000/1001 gives 120 x 1001 / 30000 = 4.004 s.
        EXPECT_NEAR(Info["duration"].toDouble(), Info["frames"].toDouble() / Rate, 1e-9);
        EXPECT_FALSE(Info["duration_estimated"].toBool());
        EXPECT_EQ(Info["scan_type"].toString(), "progressive");
        EXPECT_EQ(Info["unshowable_pictures"].toInteger(), 0);

        // Opening the file in the crop window fills the session's job, whose source must agree
        // with the command.
        Kadrel_Crop->OpenSource(File, DetectSourceKind(File));
        const SourceInfo Shown = Kadrel_Main->session().Job().Source;
        EXPECT_EQ(Info["width"].toInt(), Shown.Width);
        EXPECT_EQ(Info["height"].toInt(), Shown.Height);
        EXPECT_EQ(Info["display_aspect"].toString(), Shown.DisplayAspect.aspectText());
        EXPECT_EQ(Info["frame_rate"].toString(), Shown.FrameRate.rateText());
        EXPECT_EQ(MainForm().cFreq->currentText(), Case.FreqItem);
    }
}

// A disc's titles as libdvdread reads them (through lsdvd, one "Title: 01, Length: ...
// Chapters: 03, ..." line each) are the titles info lists, from the folder and its image.
TEST_F(InfoCommand, ListsEveryTitleOfADiscThatLibdvdreadReads) {
    const TestDisc& Disc = TestDisc::Standard();
    // lsdvd prints one line per title; the captures keep the title number and the chapter count.
    const QString Listed = QString::fromUtf8(RunTool(QStringLiteral("lsdvd"), {Disc.Folder}));
    // MultilineOption lets ^ match at the start of each title line, not only the first.
    const QRegularExpression Line(QStringLiteral("^Title: (\\d+), Length: \\S+ Chapters: (\\d+)"),
                                  QRegularExpression::MultilineOption);
    QList<std::pair<int, int>> Expected;
    for (const QRegularExpressionMatch& Match : Line.globalMatch(Listed))
        Expected.append({Match.captured(1).toInt(), Match.captured(2).toInt()});
    // The standard disc must show three titles before any comparison, so an empty or odd lsdvd
    // listing fails here.
    ASSERT_EQ(Expected.size(), 3) << Listed.toStdString();
    // The folder and its image must both give the same list, in lsdvd's order.
    for (const QString& Path : {Disc.Folder, Disc.Image}) {
        SCOPED_TRACE(Path.toStdString());
        const Result Run = Kadrel({"info", Path, "--json"});
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        const QJsonArray Titles = Run.Json()["titles"].toArray();
        QList<std::pair<int, int>> Shown;
        for (const QJsonValue& Title : Titles)
            Shown.append({Title["number"].toInt(), Title["chapters"].toInt()});
        EXPECT_EQ(Shown, Expected);
    }
}

TEST_F(InfoCommand, SumsAProjectsFilesAsOpeningItDoes) {
    const QString First = Film();
    TTestVideoSpec Longer = FilmSpec();
    // The second file is the film spec at 175 frames, so at 25 f/s it runs 7 s against the first
    // file's 4 s.
    Longer.Frames = 175;
    const QString Second = Video("film-175.vob", Longer);
    const QString File = PutFile("two.d2v", {});
    WriteProjectFile(File, {First, Second});
    const Result Run = Kadrel({"info", File, "--json"});
    ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
    const QJsonObject Info = Run.Json();
    EXPECT_EQ(Info["kind"].toString(), "project");
    EXPECT_EQ(Info["files"].toArray(), QJsonArray({First, Second}));
    // Each file's running time in whole seconds, as the window adds them.
    EXPECT_EQ(Info["duration"].toDouble(), 4 + 7);
    // 11 s at 25 f/s gives 275 frames, derived from the summed seconds rather than counted, which
    // is why duration_estimated is true.
    EXPECT_EQ(Info["frames"].toInteger(), 11 * 25);
    EXPECT_TRUE(Info["duration_estimated"].toBool());

    // Opening through the project filter puts the running time in the main window's duration
    // digits, which must give the command's seconds.
    Open(File, ProjectFilter);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(' ').toStdString();
    EXPECT_EQ(Info["duration"].toDouble(), GetDurationSeconds(MainForm().eDuration->digits()));
    EXPECT_EQ(Info["width"].toInt(), Kadrel_Main->session().Job().Source.Width);
    double Probed = 0;
    for (const QString& Part : {First, Second})
        Probed += Ffprobe(Part)["duration"].toDouble();
    // ffprobe's durations are not rounded, so their sum need only lie within 1 s.
    EXPECT_NEAR(Info["duration"].toDouble(), Probed, 1);
}

// A picture has a 1:1 sample aspect, a display aspect from its size (64:48 reduces to 4:3) and a
// null frame rate.
TEST_F(InfoCommand, TellsAPictureAndPrintsAlignedTextForPeople) {
    QImage Picture(64, 48, QImage::Format_RGB888);
    Picture.fill(Qt::darkCyan);
    const QString File = Temp("shot.png");
    ASSERT_TRUE(Picture.save(File));
    const QJsonObject Info = Kadrel({"info", File, "--json"}).Json();
    EXPECT_EQ(Info["kind"].toString(), "picture");
    EXPECT_EQ(Info["display_aspect"].toString(), "4:3");
    EXPECT_EQ(Info["sample_aspect"].toString(), "1:1");
    EXPECT_TRUE(Info["frame_rate"].isNull());

    const Result Run = Kadrel({"info", Video("ntsc.mpg", Cases[0].Spec)});
    ASSERT_EQ(Run.Status, 0);
    // Without --json the output is padded label lines; each is matched whole, so the column
    // alignment is checked too.
    const QStringList Lines = QString::fromUtf8(Run.Out).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(Lines.contains("Kind            MPEG program stream"));
    EXPECT_TRUE(Lines.contains("Picture         720 x 480 pixels"));
    EXPECT_TRUE(Lines.contains("Frame rate      29.97 frames/s (30000/1001)"));
    EXPECT_TRUE(Lines.contains("Display aspect  16:9"));
    EXPECT_TRUE(Lines.contains("Sample aspect   32:27"));
    EXPECT_TRUE(Lines.contains("Frames          120"));
    // 4.004 s is 120 frames at 30000/1001, shown in whole seconds as 0:00:04.
    EXPECT_TRUE(Lines.contains("Duration        0:00:04 (4.004 s)")) << Run.Out.toStdString();
    EXPECT_TRUE(Lines.contains("Scan type       progressive"));
}

} // namespace
