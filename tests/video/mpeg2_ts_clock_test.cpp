// The recording's continuous clock: differences of 33-bit stamps the short
// way round, and the splices a walk over the file finds.

#include "video/mpeg2_ts_clock.h"

#include "qt_printers.h"
#include "test_video.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int64_t Hour = 3600 * 90000LL;

TEST(StampDifference, GoesTheShortWayRoundTheWrap) {
    const struct {
        int64_t A, B, Difference;
    } Cases[] = {{0, 3600, 3600},
                 {3600, 0, -3600},
                 {StampWrap - 1800, 1800, 3600},
                 {1800, StampWrap - 1800, -3600},
                 // Stamps libavformat unwrapped beyond 33 bits, or below 0.
                 {StampWrap + 100, 200, 100},
                 {-100, 100, 200},
                 {0, 26 * Hour, 26 * Hour - StampWrap}};
    for (const auto& C : Cases)
        EXPECT_EQ(StampDifference(C.A, C.B), C.Difference) << C.A << " " << C.B;
}

class TsClockTest : public testing::Test {
protected:
    // A recording of Frames frames at 25 f/s whose first stamp is Start.
    static TTestVideoSpec Recording(int Frames, int64_t Start, int FirstCode = 1) {
        TTestVideoSpec Spec{.Width = 176,
                            .Height = 144,
                            .Frames = Frames,
                            .BitRateKbit = 3000,
                            .Container = TTestContainer::Transport,
                            .FirstTimeStamp = Start};
        Spec.Programs = {{.FirstCode = FirstCode}};
        return Spec;
    }
    QString Make(const QString& Name, const TTestVideoSpec& Spec) {
        const QString Path = Dir.filePath(Name);
        WriteTestVideo(Path, Spec);
        return Path;
    }
    // Walks the whole file: the splices found and the time of its last stamp.
    static std::pair<int, int64_t> Walk(const QString& Path) {
        TsStampReader Reader;
        EXPECT_TRUE(Reader.Open(Path, 256)); // the muxer's first PID
        TsClock Clock;
        Clock.Start(&Reader, 3600);
        Clock.Reach(Reader.Size());
        int64_t At = 0, Stamp = 0, Last = 0;
        while (Reader.Next(At, Reader.Size(), Reader.Size(), At, Stamp)) {
            Last = Clock.TimeOf(At, Stamp);
            ++At;
        }
        return {Clock.Splices(), Last};
    }
    QTemporaryDir Dir;
};

} // namespace

// Two recordings joined, the second's clock an hour behind or ahead, or
// across the wrap: one splice each, after which time goes on from the first
// recording's last picture; a wrap alone is no splice.
TEST_F(TsClockTest, ASpliceIsFoundWhereverTheClockJumps) {
    const int64_t Start = 2 * Hour;
    const QString Plain = Make(QStringLiteral("plain.ts"), Recording(200, Start));
    const auto [PlainSplices, PlainLast] = Walk(Plain);
    EXPECT_EQ(PlainSplices, 0);
    EXPECT_GT(PlainLast, Start + 190 * 3600);
    const auto [WrapSplices, WrapLast] =
        Walk(Make(QStringLiteral("wrap.ts"), Recording(200, StampWrap - 4 * 90000)));
    EXPECT_EQ(WrapSplices, 0);
    EXPECT_EQ(WrapLast - (StampWrap - 4 * 90000), PlainLast - Start);
    for (const int64_t Second :
         {Start - Hour, Start + Hour, StampWrap - 90000, Start + 20 * 90000}) {
        const QString Joined = Make(QStringLiteral("joined.ts"), Recording(100, Start));
        AppendFile(Joined, Make(QStringLiteral("second.ts"), Recording(100, Second, 101)));
        const auto [Splices, Last] = Walk(Joined);
        EXPECT_EQ(Splices, 1) << Second;
        // As long as one recording of 200 frames, within a frame's reordering.
        EXPECT_NEAR(static_cast<double>(Last - Start), static_cast<double>(PlainLast - Start),
                    3 * 3600)
            << Second;
    }
}

// A jump of less than ten seconds is a gap in one recording, not a splice.
TEST_F(TsClockTest, AShortGapIsNoSplice) {
    const int64_t Start = Hour;
    const QString Joined = Make(QStringLiteral("gap.ts"), Recording(100, Start));
    AppendFile(Joined, Make(QStringLiteral("after.ts"), Recording(100, Start + 9 * 90000)));
    EXPECT_EQ(Walk(Joined).first, 0);
}
