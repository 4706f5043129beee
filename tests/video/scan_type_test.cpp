// Telling how a video was scanned: the rules on counts, the field weave on made-up pictures,
// and the whole detection on progressive, interlaced and telecined video from the ffmpeg
// tool's own filters and the test-video generator's pulldown.

#include "video/scan_type.h"

#include "source/source_probe.h"
#include "video/mpeg2_decoder.h"
#include "video/video_duration.h"

#include "qt_printers.h"
#include "test_video.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

LumaPicture Flat(int Level) {
    return {.Width = 64, .Height = 32, .Y = std::vector<uint8_t>(64 * 32, uint8_t(Level))};
}

// A bright block whose left edge stands at Left: a picture of a moving thing.
LumaPicture Block(int Left) {
    LumaPicture Picture = Flat(40);
    for (int Y = 8; Y < 24; ++Y)
        for (int X = Left; X < Left + 16; ++X)
            Picture.Y[size_t(Y * 64 + X)] = 200;
    return Picture;
}

PictureCensus Census(std::int64_t Pictures, std::int64_t Repeated, std::int64_t Interlaced,
                     std::int64_t TopFirst) {
    return {.Pictures = Pictures,
            .Fields = 2 * Pictures + Repeated,
            .Repeated = Repeated,
            .Interlaced = Interlaced,
            .TopFirst = TopFirst};
}

} // namespace

// A picture woven with itself does not comb; with a moved picture its edges do, and two
// flat pictures of different levels comb all over.
TEST(CombedShare, CombsWhereTheFieldsShowDifferentInstants) {
    EXPECT_EQ(CombedShare(Block(10), Block(10)), 0.0);
    EXPECT_GT(CombedShare(Flat(40), Flat(200)), 0.9);
    const double Moved = CombedShare(Block(10), Block(30));
    EXPECT_GT(Moved, 0.1);
    EXPECT_LT(Moved, 0.5);
    // Levels a coded picture's error could give do not comb.
    EXPECT_EQ(CombedShare(Flat(40), Flat(50)), 0.0);
}

// Frame by frame: a moving progressive frame, a telecined frame mixing two film frames, an
// interlaced frame, a still one.
TEST(FrameEvidence, TellsCleanMatchedCombedAndStillFrames) {
    const auto Weave = [](const LumaPicture& Top, const LumaPicture& Bottom) {
        LumaPicture Woven = Top;
        for (int Y = 1; Y < Top.Height; Y += 2)
            std::copy_n(Bottom.Y.begin() + Y * Top.Width, Top.Width,
                        Woven.Y.begin() + Y * Top.Width);
        return Woven;
    };
    const struct {
        const char* Name;
        LumaPicture Before, Current, After;
        int ScanEvidence::*Count;
    } Cases[] = {
        {"progressive", Block(0), Block(16), Block(32), &ScanEvidence::Clean},
        // B top with C bottom between B and C D: its top weaves with B's bottom.
        {"telecined", Block(16), Weave(Block(16), Block(32)), Weave(Block(32), Block(48)),
         &ScanEvidence::Matched},
        // Fields of four instants, each frame two of them.
        {"interlaced", Weave(Block(0), Block(8)), Weave(Block(16), Block(24)),
         Weave(Block(32), Block(40)), &ScanEvidence::Combed},
        {"still", Block(16), Block(16), Block(16), &ScanEvidence::Still},
    };
    for (const auto& Case : Cases) {
        ScanEvidence Evidence;
        AddFrameEvidence(Case.Before, Case.Current, Case.After, Evidence);
        EXPECT_EQ(Evidence.*Case.Count, 1) << Case.Name;
        EXPECT_EQ(Evidence.Still + Evidence.Clean + Evidence.Matched + Evidence.Combed, 1)
            << Case.Name;
    }
}

TEST(ClassifyScan, WeighsTheStreamsFlagsAndThePicturesEvidence) {
    const struct {
        const char* Name;
        PictureCensus Census;
        ScanEvidence Evidence;
        ScanType Expected;
    } Cases[] = {
        {"no pictures", Census(0, 0, 0, 0), {}, ScanType::Unknown},
        {"pulldown", Census(100, 50, 100, 50), {}, ScanType::SoftTelecine},
        {"some pulldown", Census(100, 10, 0, 0), {}, ScanType::Mixed},
        {"progressive", Census(100, 0, 0, 0), {.Clean = 60, .Combed = 2}, ScanType::Progressive},
        {"coded interlaced, shown whole",
         Census(100, 0, 100, 100),
         {.Clean = 60},
         ScanType::Progressive},
        {"interlaced, top first",
         Census(100, 0, 100, 100),
         {.Combed = 50},
         ScanType::InterlacedTff},
        {"interlaced, bottom first",
         Census(100, 0, 100, 0),
         {.Clean = 5, .Combed = 50},
         ScanType::InterlacedBff},
        {"still, coded interlaced", Census(100, 0, 90, 0), {.Still = 80}, ScanType::InterlacedBff},
        {"still, coded progressive", Census(100, 0, 0, 0), {.Still = 80}, ScanType::Progressive},
        {"telecined", Census(100, 0, 0, 0), {.Clean = 36, .Matched = 24}, ScanType::HardTelecine},
        {"telecined and interlaced",
         Census(100, 0, 0, 0),
         {.Clean = 20, .Matched = 20, .Combed = 20},
         ScanType::Mixed},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ScanTypeName(ClassifyScan(Case.Census, Case.Evidence)),
                  ScanTypeName(Case.Expected))
            << Case.Name;
}

namespace {

class ScanDetection : public testing::Test {
protected:
    // Four seconds of the ffmpeg tool's moving test picture at Rate through Filter, coded as
    // MPEG-2 with Flags in a VOB.
    QString Encode(const char* Name, const char* Rate, const QString& Filter,
                   const QStringList& Flags = {}) const {
        const QString File = Dir.filePath(QLatin1String(Name));
        QStringList Arguments{QStringLiteral("-v"),
                              QStringLiteral("error"),
                              QStringLiteral("-y"),
                              QStringLiteral("-f"),
                              QStringLiteral("lavfi"),
                              QStringLiteral("-i"),
                              QStringLiteral("testsrc2=s=320x240:d=4:r=") + QLatin1String(Rate)};
        if (!Filter.isEmpty())
            Arguments << QStringLiteral("-vf") << Filter;
        Arguments << Flags << QStringLiteral("-c:v") << QStringLiteral("mpeg2video")
                  << QStringLiteral("-b:v") << QStringLiteral("3M") << QStringLiteral("-f")
                  << QStringLiteral("vob") << File;
        QProcess Tool;
        Tool.start(QStringLiteral("ffmpeg"), Arguments);
        EXPECT_TRUE(Tool.waitForFinished(-1) && Tool.exitCode() == 0) << Name;
        return File;
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(ScanDetection, TellsEachKindOfVideoApart) {
    const QStringList Interlaced{QStringLiteral("-flags"), QStringLiteral("+ilme+ildct")};
    TTestVideoSpec Pulldown{.Width = 176,
                            .Height = 144,
                            .FrameRate = TTestFrameRate::Fps23_976,
                            .Frames = 96,
                            .SoftTelecine = true};
    const QString Soft = Dir.filePath(QStringLiteral("pulldown.vob"));
    WriteTestVideo(Soft, Pulldown);
    const struct {
        QString File;
        ScanType Expected;
    } Cases[] = {
        {Encode("progressive.vob", "25", {}), ScanType::Progressive},
        {Encode("film.vob", "24000/1001", {}), ScanType::Progressive},
        {Encode("tff.vob", "50", QStringLiteral("interlace=scan=tff"),
                Interlaced + QStringList{QStringLiteral("-top"), QStringLiteral("1")}),
         ScanType::InterlacedTff},
        {Encode("bff.vob", "50", QStringLiteral("interlace=scan=bff"),
                Interlaced + QStringList{QStringLiteral("-top"), QStringLiteral("0")}),
         ScanType::InterlacedBff},
        {Encode("telecined.vob", "24000/1001", QStringLiteral("telecine")), ScanType::HardTelecine},
        {Soft, ScanType::SoftTelecine},
    };
    for (const auto& Case : Cases) {
        const SourceInfo Source = ProbeSource(Case.File, SourceKind::ProgramStream);
        EXPECT_EQ(ScanTypeName(Source.Scan), ScanTypeName(Case.Expected))
            << Case.File.toStdString();
    }
}
