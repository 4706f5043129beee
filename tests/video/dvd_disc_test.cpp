/*
 * Checks a DvdDisc's title list on the standard test disc against the Authored table and against
 * the lsdvd tool's XML listing, then checks that probing opens the right title and files. The
 * parameterised tests run once on the disc folder and once on its image, chosen by the bool
 * parameter through Path(). The plain tests use the folder or a copy of it to cover opening from
 * each kind of path, progress reporting with cancellation, lower-case copies, and the one-line
 * title description.
 */
#include "video/dvd_disc.h"

#include "dvd_test_disc.h"
#include "qt_printers.h"
#include "source/input_kind.h"
#include "source/source_probe.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

// The title list of a DVD folder and its image: what was authored, what lsdvd reads, and the
// source a title opens as.

namespace {

// Frames at Rate gives a title's length: title 1 has 125 frames at 25/1, which is 5.0 seconds, the
// value the probe test expects.
struct AuthoredTitle {
    int Number, TitleSet, Chapters, Cells;
    int64_t Frames;
    int Height;
    Fraction Aspect, Rate;
};

// What StandardTestDvd authors.
const AuthoredTitle Authored[] = {
    {1, 1, 3, 3, 125, 576, Fraction(16, 9), Fraction(25, 1)},
    {2, 1, 1, 1, 25, 576, Fraction(16, 9), Fraction(25, 1)},
    {3, 2, 2, 2, 60, 480, Fraction(4, 3), Fraction(30000, 1001)},
};

// A title as lsdvd lists it.
struct LsdvdTitle {
    // The zero and empty defaults mean a field lsdvd leaves out compares as 0 or an empty string
    // rather than as leftover data.
    double Seconds = 0;
    int TitleSet = 0, Chapters = 0, Angles = 0, Width = 0, Height = 0;
    QString Aspect, Fps;
};

// Returns lsdvd's titles keyed by each track's ix value, so the caller can look them up by title
// number.
std::map<int, LsdvdTitle> RunLsdvd(const QString& Path) {
    // The library prints a notice about decryption before the XML on standard output.
    const QByteArray Output =
        RunTool(QStringLiteral("lsdvd"), {QStringLiteral("-x"), QStringLiteral("-Ox"), Path});
    // It writes the display format ("P&S + Letter") with a bare ampersand.
    QString Text = QString::fromUtf8(Output.mid(Output.indexOf("<?xml")));
    // Escapes each ampersand that does not begin a lower-case named entity or a numeric one, so
    // "P&S" becomes "P&amp;S" while an existing "&amp;" is left alone.
    Text.replace(QRegularExpression(QStringLiteral("&(?![a-z]+;|#)")), QStringLiteral("&amp;"));
    QXmlStreamReader Xml(Text);
    std::map<int, LsdvdTitle> Titles;
    LsdvdTitle Title;
    int Number = 0;
    bool InTrack = false;
    // Each element inside a track is read whole, its own children skipped.
    while (!Xml.atEnd()) {
        Xml.readNext();
        const QString Name = Xml.name().toString();
        // The title is stored when its track ends, under the number read from its ix element; a
        // repeated ix overwrites the earlier entry.
        if (Xml.isEndElement() && Name == QLatin1String("track")) {
            Titles[Number] = Title;
            InTrack = false;
        }
        if (!Xml.isStartElement())
            continue;
        if (Name == QLatin1String("track")) {
            // Resetting here keeps fields of the previous track from carrying into a track that
            // omits them.
            Title = {};
            InTrack = true;
            continue;
        }
        if (!InTrack)
            continue;
        // Chapters are counted before the element is read, because reading consumes the element
        // and its children.
        if (Name == QLatin1String("chapter"))
            ++Title.Chapters;
        // Reading moves the reader to the element's end tag, so the next readNext continues after
        // it; a chapter's nested fields are skipped this way and never reach the checks below.
        const QString Text = Xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (Name == QLatin1String("ix"))
            Number = Text.toInt();
        else if (Name == QLatin1String("length"))
            Title.Seconds = Text.toDouble();
        else if (Name == QLatin1String("vts"))
            Title.TitleSet = Text.toInt();
        else if (Name == QLatin1String("angles"))
            Title.Angles = Text.toInt();
        else if (Name == QLatin1String("width"))
            Title.Width = Text.toInt();
        else if (Name == QLatin1String("height"))
            Title.Height = Text.toInt();
        else if (Name == QLatin1String("aspect"))
            Title.Aspect = Text;
        else if (Name == QLatin1String("fps"))
            Title.Fps = Text;
    }
    // A parse error records a failure but still returns whatever titles were gathered before it.
    EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    return Titles;
}

// Folder (false) or image (true).
class DvdDiscTest : public testing::TestWithParam<bool> {
protected:
    static QString Path() {
        return GetParam() ? TestDisc::Standard().Image : TestDisc::Standard().Folder;
    }
};

TEST_P(DvdDiscTest, ListsEveryTitleAsAuthored) {
    const DvdDisc Disc(Path());
    ASSERT_EQ(Disc.Titles().size(), std::size(Authored));
    EXPECT_EQ(Disc.IsImage(), GetParam());
    for (const AuthoredTitle& Want : Authored) {
        // Titles are held in title-number order, so title n sits at index n - 1.
        const DvdTitle& Title = Disc.Titles()[size_t(Want.Number - 1)];
        SCOPED_TRACE(Want.Number);
        EXPECT_TRUE(Title.Problem.isEmpty()) << Title.Problem.toStdString();
        EXPECT_EQ(Title.Info.Number, Want.Number);
        EXPECT_EQ(Title.TitleSet, Want.TitleSet);
        EXPECT_EQ(Title.Info.Chapters, Want.Chapters);
        EXPECT_EQ(Title.Info.Angles, 1);
        EXPECT_EQ(Title.Cells.size(), size_t(Want.Cells));
        EXPECT_EQ(Title.Info.Frames, Want.Frames);
        // For title 3 this is 60 * 1001 / 30000 = 2.002 seconds.
        EXPECT_DOUBLE_EQ(Title.Info.Seconds,
                         double(Want.Frames) * Want.Rate.den() / double(Want.Rate.num()));
        EXPECT_EQ(Title.Width, 720);
        EXPECT_EQ(Title.Height, Want.Height);
        EXPECT_EQ(Title.DisplayAspect, Want.Aspect);
        EXPECT_EQ(Title.FrameRate, Want.Rate);
    }
    // Title 1's last cell comes from a second source file: its stamps start afresh.
    EXPECT_FALSE(Disc.Titles()[0].Cells[1].Discontinuity);
    // Only the cell that starts a new source file is marked as a discontinuity.
    EXPECT_TRUE(Disc.Titles()[0].Cells[2].Discontinuity);
    // Title(0) picks the default title, which is title 1 because its 125 frames make it the
    // longest.
    EXPECT_EQ(Disc.Title(0).Info.Number, 1) << "the longest title is the default";
}

TEST_P(DvdDiscTest, AgreesWithLsdvd) {
    const DvdDisc Disc(Path());
    const std::map<int, LsdvdTitle> Listed = RunLsdvd(Path());
    ASSERT_EQ(Listed.size(), Disc.Titles().size());
    for (const DvdTitle& Title : Disc.Titles()) {
        SCOPED_TRACE(Title.Info.Number);
        const LsdvdTitle& Other = Listed.at(Title.Info.Number);
        // lsdvd counts an NTSC title's frames at 29.97 per second: within a frame of ours.
        EXPECT_NEAR(Other.Seconds, Title.Info.Seconds, 0.035);
        EXPECT_EQ(Other.TitleSet, Title.TitleSet);
        EXPECT_EQ(Other.Chapters, Title.Info.Chapters);
        EXPECT_EQ(Other.Angles, Title.Info.Angles);
        EXPECT_EQ(Other.Width, Title.Width);
        EXPECT_EQ(Other.Height, Title.Height);
        // lsdvd writes the aspect with a slash, so any colon in aspectText is swapped for one
        // before comparing.
        EXPECT_EQ(Other.Aspect, Title.DisplayAspect.aspectText().replace(':', '/'));
        // Only 25/1 and 30000/1001 are authored, so any rate other than 25 expects lsdvd's
        // "29.97".
        EXPECT_EQ(Other.Fps, Title.FrameRate == Fraction(25, 1) ? QStringLiteral("25.00")
                                                                : QStringLiteral("29.97"));
    }
}

TEST_P(DvdDiscTest, ProbingOpensTheLongestTitleWithItsFiles) {
    ASSERT_EQ(DetectSourceKind(Path()), SourceKind::DvdTitle);
    const SourceInfo Source = ProbeSource(Path(), SourceKind::DvdTitle);
    EXPECT_EQ(Source.Kind, SourceKind::DvdTitle);
    EXPECT_EQ(Source.Path, Path());
    EXPECT_EQ(Source.Title, 1);
    ASSERT_EQ(Source.Titles.size(), 3);
    EXPECT_EQ(Source.Titles[2].Frames, 60);
    const QStringList Files =
        GetParam() ? QStringList()
                   : QStringList{TestDisc::Standard().VideoTs + QStringLiteral("/VTS_01_1.VOB")};
    EXPECT_EQ(Source.Files, Files);
    EXPECT_EQ(Source.Width, 720);
    EXPECT_EQ(Source.Height, 576);
    EXPECT_EQ(Source.DisplayAspect, Fraction(16, 9));
    // 16/9 × 576/720 = 9216/6480 = 64/45.
    EXPECT_EQ(Source.SampleAspect, Fraction(64, 45));
    EXPECT_EQ(Source.FrameRate, Fraction(25, 1));
    EXPECT_EQ(Source.Frames, 125);
    EXPECT_DOUBLE_EQ(Source.Seconds, 5.0);

    // The third argument picks title 3 instead of the default.
    const SourceInfo Ntsc = ProbeSource(Path(), SourceKind::DvdTitle, 3);
    EXPECT_EQ(Ntsc.Title, 3);
    EXPECT_EQ(Ntsc.Height, 480);
    EXPECT_EQ(Ntsc.FrameRate, Fraction(30000, 1001));
    EXPECT_EQ(Ntsc.DisplayAspect, Fraction(4, 3));
    EXPECT_EQ(Ntsc.Frames, 60);
    EXPECT_EQ(Ntsc.Files.size(), GetParam() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(FolderAndImage, DvdDiscTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                             // These strings become the instance suffixes in test names, so each
                             // test reports as Folder or Image.
                             return Info.param ? "Image" : "Folder";
                         });

TEST(DvdDisc, OpensFromItsFolderItsVideoTsFolderAndAnyIfo) {
    const TestDisc& Disc = TestDisc::Standard();
    for (const QString& Path :
         {Disc.Folder, Disc.VideoTs, Disc.VideoTs + QStringLiteral("/VIDEO_TS.IFO"),
          Disc.VideoTs + QStringLiteral("/VTS_02_0.IFO")}) {
        SCOPED_TRACE(Path.toStdString());
        EXPECT_EQ(DetectSourceKind(Path), SourceKind::DvdTitle);
        const DvdDisc Opened(Path);
        ASSERT_EQ(Opened.Titles().size(), 3u);
        EXPECT_EQ(Opened.Title(0).Info.Frames, 125);
        // Title 2 belongs to title set 1, so its only file is VTS_01_1.VOB.
        EXPECT_EQ(Opened.Files(Opened.Title(2)),
                  QStringList{Disc.VideoTs + QStringLiteral("/VTS_01_1.VOB")});
    }
}

TEST(DvdDisc, ReportsEachTitleSetAndStopsWhenCancelled) {
    // Collects every (Done, Total) pair the progress callback receives; returning true lets
    // opening go on.
    std::vector<std::pair<long long, long long>> Steps;
    const DvdDisc Disc(TestDisc::Standard().Folder, [&Steps](long long Done, long long Total) {
        Steps.emplace_back(Done, Total);
        return true;
    });
    ASSERT_GE(Steps.size(), 3u);
    // While the disc is proved readable the length is not known; then two title sets.
    EXPECT_EQ(Steps[Steps.size() - 3], std::make_pair(0LL, 2LL));
    EXPECT_EQ(Steps[Steps.size() - 2], std::make_pair(1LL, 2LL));
    EXPECT_EQ(Steps.back(), std::make_pair(2LL, 2LL));
    // Every earlier report is (0,0), the phase before the total is known.
    for (size_t I = 0; I + 3 < Steps.size(); ++I)
        EXPECT_EQ(Steps[I], std::make_pair(0LL, 0LL));
    // A callback that returns false makes the constructor throw ECancelled.
    EXPECT_THROW(DvdDisc(TestDisc::Standard().Folder, [](long long, long long) { return false; }),
                 ECancelled);
}

// Copies from other systems may change the letter case of every name.
TEST(DvdDisc, ReadsACopyWithLowerCaseNames) {
    QTemporaryDir Dir;
    const QString VideoTs = TestDisc::Standard().CopyTo(Dir.path());
    for (const QString& Name : QDir(VideoTs).entryList(QDir::Files))
        ASSERT_TRUE(QFile::rename(VideoTs + '/' + Name, VideoTs + '/' + Name.toLower()));
    const QString Lower = Dir.filePath(QStringLiteral("video_ts"));
    ASSERT_TRUE(QDir().rename(VideoTs, Lower));
    const DvdDisc Opened(Dir.path());
    EXPECT_EQ(Opened.Titles().size(), 3u);
    // Title 3 is in title set 2, and its file is reported under the lower-case name found on disk.
    EXPECT_EQ(Opened.Files(Opened.Title(3)), QStringList{Lower + QStringLiteral("/vts_02_1.vob")});
}

TEST(DvdDisc, DescribesATitleForTheTitleChoice) {
    const auto Title = [](int Number, double Seconds, int Chapters, int Angles) {
        TitleInfo Made;
        Made.Number = Number;
        Made.Seconds = Seconds;
        Made.Chapters = Chapters;
        Made.Angles = Angles;
        return DescribeTitle(Made);
    };
    // 6730.4 seconds shows as 1:52:10, since 6730 = 3600 + 52 × 60 + 10.
    EXPECT_EQ(Title(3, 6730.4, 28, 1), QString::fromUtf8("Title 3 \u2014 1:52:10, 28 chapters"));
    // 59.5 seconds rounds up to 0:01:00, and a single chapter takes the singular; one angle is not
    // shown, while three are.
    EXPECT_EQ(Title(12, 59.5, 1, 1), QString::fromUtf8("Title 12 \u2014 0:01:00, 1 chapter"));
    EXPECT_EQ(Title(1, 3600, 2, 3),
              QString::fromUtf8("Title 1 \u2014 1:00:00, 2 chapters, 3 angles"));
}

} // namespace
