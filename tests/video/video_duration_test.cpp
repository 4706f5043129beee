#include "video/video_duration.h"

#include "core/errors.h"
#include "qt_printers.h"
#include "test_video.h"
#include "video/mpeg2_decoder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Small pictures at a DVD-like constant bitrate, so the last 100000 bytes of
// a file hold about a quarter of a second and the scan lands near the end.
TTestVideoSpec Seconds(int Length, TTestFrameRate Rate = TTestFrameRate::Fps25) {
    return {.Width = 176,
            .Height = 144,
            .FrameRate = Rate,
            .Frames = int(Length * TestFrameRateValue(Rate) + 0.5),
            .BitRateKbit = 3000};
}

class DurationScanTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Dir = std::make_unique<QTemporaryDir>();
        WriteTestVideo(Path("ten.vob"), Seconds(10));
        WriteTestVideo(Path("ntsc.mpg"), Seconds(10, TTestFrameRate::Fps29_97));
        TTestVideoSpec One = Seconds(0);
        One.Frames = 1;
        WriteTestVideo(Path("one.vob"), One);
    }
    static void TearDownTestSuite() { Dir.reset(); }
    static QString Path(const char* Name) { return Dir->filePath(QLatin1String(Name)); }

    static std::unique_ptr<QTemporaryDir> Dir;
};

std::unique_ptr<QTemporaryDir> DurationScanTest::Dir;

// Every picture is counted: the running time is that of all frames, to the frame.
TEST_F(DurationScanTest, FindsTheRunningTimeOfAStream) {
    const struct {
        const char* Name;
        std::int64_t Frames;
        double Seconds;
    } Cases[] = {{"ten.vob", 250, 10.0}, {"ntsc.mpg", 300, 300 * 1001 / 30000.0}};
    for (const auto& Case : Cases) {
        const DurationScan Scan = ScanVideoDuration(Path(Case.Name));
        EXPECT_FALSE(Scan.CorruptTimeStamps) << Case.Name;
        EXPECT_EQ(Scan.Frames, Case.Frames) << Case.Name;
        EXPECT_DOUBLE_EQ(Scan.Seconds, Case.Seconds) << Case.Name;
        EXPECT_EQ(WholeSeconds(Scan.Seconds), 10) << Case.Name;
    }
}

// The scan finds no second time stamp: 0 seconds.
// A file shorter than the scan's window is read whole: one picture lasts
// one frame.
TEST_F(DurationScanTest, AOnePictureFileScansAsOneFrame) {
    const DurationScan Scan = ScanVideoDuration(Path("one.vob"));
    EXPECT_DOUBLE_EQ(Scan.Seconds, 1 / 25.0);
    EXPECT_EQ(WholeSeconds(Scan.Seconds), 0);
}

// The temporary decoder goes away after the scan, also after a failure.
TEST_F(DurationScanTest, LeavesNoDecoderBehind) {
    const int Before = TMPEG2Decoder::InstanceCount;
    ScanVideoDuration(Path("ten.vob"));
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before);
    EXPECT_THROW(ScanVideoDuration(Path("missing.vob")), EMPEG2Error);
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before);
}

TEST_F(DurationScanTest, AFileThatIsNoVideoIsTheDecodersError) {
    const QString Text = Path("text.vob");
    QFile File(Text);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QByteArray(300000, 'x'));
    File.close();
    for (const QString& Name : {Text, Path("missing.vob"), Dir->path()}) {
        try {
            ScanVideoDuration(Name);
            ADD_FAILURE() << "no error for " << Name.toStdString();
        } catch (const EMPEG2Error& Error) {
            EXPECT_TRUE(Error.message().startsWith(QStringLiteral("Unable to open video file: ")) ||
                        Error.message().startsWith(QStringLiteral("Error decoding video: ")))
                << Error.message().toStdString();
        }
    }
}

namespace {

// ten.vob with Bytes of padding behind it: a tail without pictures.
QString WithTail(const QString& Source, const QString& Target, qint64 Bytes) {
    QFile::remove(Target);
    if (!QFile::copy(Source, Target))
        return {};
    QFile File(Target);
    if (!File.open(QIODevice::Append))
        return {};
    File.write(QByteArray(Bytes, '\0'));
    return Target;
}

} // namespace

// A long tail without pictures: the estimate on an open decoder reports how far
// back it looked, stops when told to (ECancelled), and gives up with a reason
// past the longest stretch a video leaves without a picture; the whole-file
// count reads on to the end, reporting the bytes read, and stops when told to.
TEST_F(DurationScanTest, ALongTailCanBeCancelledAndIsGivenUpOn) {
    const QString Tail = WithTail(Path("ten.vob"), Path("tail.vob"), 2 * 1024 * 1024);
    ASSERT_FALSE(Tail.isEmpty());
    std::vector<long long> Heard;
    const auto StopAtThird = [&Heard](long long Done, long long Total) {
        EXPECT_EQ(Total, QFileInfo(Path("tail.vob")).size());
        Heard.push_back(Done);
        return Heard.size() < 3;
    };
    {
        TMPEG2Decoder Decoder;
        Decoder.Open(Tail);
        EXPECT_THROW(ScanVideoDuration(Decoder, StopAtThird), ECancelled);
    }
    EXPECT_EQ(Heard, (std::vector<long long>{100000, 300000, 500000}));
    EXPECT_THROW(ScanVideoDuration(Tail, 0, [](long long, long long) { return false; }),
                 ECancelled);
    const DurationScan Found =
        ScanVideoDuration(Tail, 0, [](long long, long long) { return true; });
    EXPECT_EQ(WholeSeconds(Found.Seconds), 10) << "the tail holds no frames";

    const QString Long =
        WithTail(Path("ten.vob"), Path("long.vob"), LongestStretchWithoutPictures + 1024 * 1024);
    try {
        TMPEG2Decoder Decoder;
        Decoder.Open(Long);
        ScanVideoDuration(Decoder);
        ADD_FAILURE() << "a tail without pictures was scanned to its end";
    } catch (const KadrelError& Error) {
        EXPECT_EQ(Error.message(), "The running time of the video cannot be found: the last 4 MB "
                                   "of its file hold no pictures");
    }
}

struct RoundCase {
    double Seconds;
    int Whole;
};

class WholeSecondsOf : public testing::TestWithParam<RoundCase> {};

TEST_P(WholeSecondsOf, AddsFourTenthsAndRounds) {
    EXPECT_EQ(WholeSeconds(GetParam().Seconds), GetParam().Whole) << GetParam().Seconds;
}

INSTANTIATE_TEST_SUITE_P(Duration, WholeSecondsOf,
                         testing::Values(RoundCase{59.2, 60}, RoundCase{59.05, 59}, RoundCase{0, 0},
                                         RoundCase{0.09, 0}, RoundCase{0.11, 1},
                                         RoundCase{9.96, 10}, RoundCase{7199.6, 7200}),
                         [](const testing::TestParamInfo<RoundCase>& Info) {
                             QString Name = QString::number(Info.param.Seconds);
                             return "Seconds" +
                                    Name.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

} // namespace
