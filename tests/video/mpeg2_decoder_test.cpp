// TMPEG2Decoder on generated streams: frame information, exact frames in display order,
// seeking and skipping, the end of the stream, the duration scan's call sequence, decoders
// side by side, the instance count and the error messages.

#include "mpeg2_test_util.h"
#include "qt_printers.h"
#include "test_video.h"
#include "video/mpeg2_decoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Small streams keep the suite fast: 176 x 144 carries the frame code as well as 720 x 576.
TTestVideoSpec SmallSpec(int Frames, TTestGop Gop = TTestGop::Closed) {
    // Each call builds a fresh spec at 25 f/s, since no frame rate is set here; callers that need
    // another rate set FrameRate on the returned copy.
    TTestVideoSpec Spec;
    Spec.Width = 176;
    Spec.Height = 144;
    Spec.Frames = Frames;
    Spec.Gop = Gop;
    return Spec;
}

class Mpeg2Decoder : public ::testing::Test {
protected:
    // Each test writes into its own fixture's temporary folder, so reusing a name such as "a.vob"
    // in two tests cannot clash.
    QString Make(const QString& Name, const TTestVideoSpec& Spec) {
        return MakeVideo(Dir, Name, Spec);
    }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(Mpeg2Decoder, FrameInfoOfPal16x9) {
    TTestVideoSpec Spec;
    Spec.Width = 720;
    Spec.Height = 576;
    Spec.Aspect = TTestAspect::Ratio16x9;
    Spec.Frames = 6;
    const QString Path = Make("pal.vob", Spec);
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    EXPECT_EQ(Decoder.FrameInfo.Width, 720);
    EXPECT_EQ(Decoder.FrameInfo.Height, 576);
    EXPECT_DOUBLE_EQ(Decoder.FrameInfo.FrameRate, 25.0);
    EXPECT_NEAR(Decoder.FrameInfo.DisplayRatio, 1.7778, 1e-4);
    // The ticks are 90 kHz clock units: 90000 / 25 = 3600 per frame.
    EXPECT_EQ(Decoder.TicksPerFrame, 3600);
    // FileSize must equal the bytes on disk, because seeking to a fraction of it, as done below,
    // relies on it.
    EXPECT_EQ(Decoder.FileSize, QFile(Path).size());
    EXPECT_EQ(Decoder.GetPosition(), 0);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 1);
}

TEST_F(Mpeg2Decoder, FrameInfoOfNtsc4x3) {
    TTestVideoSpec Spec;
    Spec.Width = 720;
    Spec.Height = 480;
    Spec.FrameRate = TTestFrameRate::Fps29_97;
    Spec.Aspect = TTestAspect::Ratio4x3;
    Spec.Frames = 6;
    TMPEG2Decoder Decoder;
    Decoder.Open(Make("ntsc.vob", Spec));
    EXPECT_EQ(Decoder.FrameInfo.Width, 720);
    EXPECT_EQ(Decoder.FrameInfo.Height, 480);
    EXPECT_NEAR(Decoder.FrameInfo.FrameRate, 29.97002997, 1e-8);
    EXPECT_NEAR(Decoder.FrameInfo.DisplayRatio, 1.3333, 1e-4);
    // 90000 × 1001 / 30000 = 3003 ticks, an exact whole number at the NTSC rate.
    EXPECT_EQ(Decoder.TicksPerFrame, 3003);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 1);
}

TEST_F(Mpeg2Decoder, FrameInfoOfFilm) {
    TTestVideoSpec Spec = SmallSpec(6);
    Spec.FrameRate = TTestFrameRate::Fps23_976;
    TMPEG2Decoder Decoder;
    Decoder.Open(Make("film.vob", Spec));
    EXPECT_NEAR(Decoder.FrameInfo.FrameRate, 23.976, 5e-4);
    // 90000 × 1001 / 24000 = 3753.75, which is not whole.
    EXPECT_EQ(Decoder.TicksPerFrame, 3754); // 3753.75 rounded
}

TEST_F(Mpeg2Decoder, FramesComeInDisplayOrderBottomRowFirstInBlueGreenRed) {
    for (const TTestGop Gop : {TTestGop::Closed, TTestGop::Open}) {
        TTestVideoSpec Spec = SmallSpec(40, Gop);
        Spec.BarTop = Spec.BarBottom = 16;
        Spec.BarColor = QColor(40, 80, 200);
        TMPEG2Decoder Decoder;
        Decoder.Open(Make("order.vob", Spec));
        // After this call the test expects bottom-row-first blue, green, red bytes; the meaning of
        // the value 1 is taken from that result only.
        Decoder.SetPixelFormat(1);
        // Base is the time stamp right after Open. Every later check measures frames as the
        // distance from it, so the absolute start value never matters.
        const uint32_t Base = Decoder.TimeStamp;
        for (int Frame = 1; Frame <= Spec.Frames; ++Frame) {
            const uint8_t* Picture = Decoder.GetFrame();
            ASSERT_EQ(CodeOf(Decoder, Picture, Spec), Frame)
                << "open GOP: " << (Gop == TTestGop::Open);
            // After frame N is delivered, the time stamp stands N frames past Base: it counts the
            // frames already given out.
            EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), static_cast<uint32_t>(Frame));
            if (Frame == 1) {
                // The first bytes are the bottom bar's left pixel: blue, green, red.
                EXPECT_NEAR(Picture[0], 200, 8);
                EXPECT_NEAR(Picture[1], 80, 8);
                EXPECT_NEAR(Picture[2], 40, 8);
            }
        }
    }
}

TEST_F(Mpeg2Decoder, SeekToStartAndSkipShowsTheFrameAfterTheSkipped) {
    const TTestVideoSpec Spec = SmallSpec(150, TTestGop::Open);
    TMPEG2Decoder Decoder;
    Decoder.Open(Make("skip.vob", Spec));
    const uint32_t Base = Decoder.TimeStamp;
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 1);
    Decoder.Seek(0);
    // A seek to 0 must rewind the time stamp to Base too, or Skip and FrameOfTimeStamp would count
    // from a stale point.
    EXPECT_EQ(Decoder.TimeStamp, Base);
    Decoder.Skip(99);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 100);
    EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), 100u);
}

TEST_F(Mpeg2Decoder, EveryFrameIsReachedExactlyAlsoAcrossOpenGops) {
    // Every target, so the B-frames before each open GOP's I-frame are among them: they
    // cannot be decoded from that I-frame and need the GOP before.
    struct {
        TTestFrameRate Rate;
        TTestGop Gop;
    } const Cases[] = {{TTestFrameRate::Fps25, TTestGop::Open},
                       {TTestFrameRate::Fps23_976, TTestGop::Closed},
                       {TTestFrameRate::Fps29_97, TTestGop::Open}};
    // ASSERT_EQ returns from the whole test at the first wrong frame, so one bad target does not
    // flood the log with 260 failures per case.
    for (const auto& Case : Cases) {
        TTestVideoSpec Spec = SmallSpec(260, Case.Gop);
        Spec.FrameRate = Case.Rate;
        Spec.WithAudio = true;
        TMPEG2Decoder Decoder;
        Decoder.Open(Make("every.vob", Spec));
        // 3 cases × 260 seeks, each followed by a skip, make this the slowest test. That is why
        // the frames are 176 x 144.
        for (int Skip = 0; Skip < Spec.Frames; ++Skip) {
            Decoder.Seek(0);
            Decoder.Skip(Skip);
            ASSERT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), Skip + 1)
                << "rate " << static_cast<int>(Case.Rate);
        }
    }
}

TEST_F(Mpeg2Decoder, LargeSkipLandsExactly) {
    TTestVideoSpec Spec = SmallSpec(3000, TTestGop::Open);
    Spec.GopSize = 15;
    TMPEG2Decoder Decoder;
    Decoder.Open(Make("long.vob", Spec));
    const uint32_t Base = Decoder.TimeStamp;
    // The targets jump back and forth, so each one must be reached from Seek(0) alone, whatever
    // the previous skip left behind.
    for (const int Skip : {2876, 1234, 2999, 1500, 61}) {
        Decoder.Seek(0);
        Decoder.Skip(Skip);
        EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), Skip + 1);
        EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), static_cast<uint32_t>(Skip + 1));
    }
}

TEST_F(Mpeg2Decoder, SkipGoesOnFromTheFrameOnScreen) {
    // The crop window's fast forward at 25 f/s: frame 1, then 126, then 251.
    const TTestVideoSpec Spec = SmallSpec(300, TTestGop::Open);
    TMPEG2Decoder Decoder;
    Decoder.Open(Make("forward.vob", Spec));
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 1);
    // Skip(124) passes over frames 2 to 125, so the next GetFrame shows 126. The second Skip(124)
    // passes 127 to 250 and shows 251.
    Decoder.Skip(124);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 126);
    Decoder.Skip(124);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 251);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 252);
    // Skip counts from the frame last shown: 253, 254 and 255 are passed over, and 256 comes next.
    Decoder.Skip(3);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 256);
}

TEST_F(Mpeg2Decoder, EndOfStreamGivesNullAndTheTimeStampStillAdvances) {
    const TTestVideoSpec Spec = SmallSpec(30);
    TMPEG2Decoder Decoder;
    Decoder.Open(Make("end.vob", Spec));
    const uint32_t Base = Decoder.TimeStamp;
    Decoder.Skip(29);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 30);
    // Past the last frame GetFrame returns null, yet each call still moves the time stamp one
    // frame on: 31, then 32.
    EXPECT_EQ(Decoder.GetFrame(), nullptr);
    EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), 31u);
    EXPECT_EQ(Decoder.GetFrame(), nullptr);
    EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), 32u);
    // Far past the end, by the search path.
    Decoder.Seek(0);
    Decoder.Skip(5000);
    EXPECT_EQ(Decoder.GetFrame(), nullptr);
    // Back to the start, the decoder starts afresh.
    Decoder.Seek(0);
    EXPECT_EQ(Decoder.TimeStamp, Base);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 1);
}

// The positions are byte offsets into the file, not frame numbers. Whichever picture the decoder
// lands on must agree with its time stamp.
TEST_F(Mpeg2Decoder, SeekToAPositionGivesThePictureOfItsTimeStamp) {
    const TTestVideoSpec Spec = SmallSpec(200, TTestGop::Open);
    TMPEG2Decoder Decoder;
    Decoder.Open(Make("middle.vob", Spec));
    const uint32_t Base = Decoder.TimeStamp;
    for (const int64_t Position : {Decoder.FileSize / 3, Decoder.FileSize / 2}) {
        Decoder.Seek(Position);
        EXPECT_EQ(Decoder.GetPosition(), Position);
        const uint32_t Found = FrameOfTimeStamp(Decoder, Base);
        EXPECT_GT(Found, 0u);
        // The distance from Base must be a whole number of frames. A seek into the middle of a GOP
        // must not leave a partial frame's ticks behind.
        EXPECT_EQ((Decoder.TimeStamp - Base) % static_cast<uint32_t>(Decoder.TicksPerFrame), 0u);
        // The picture shown is the one the time stamp names (frames count from 1).
        EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), static_cast<int>(Found) + 1);
    }
    // A negative position is accepted without an exception, and GetPosition reports it back
    // unchanged.
    Decoder.Seek(-300000);
    EXPECT_EQ(Decoder.GetPosition(), -300000);
}

TEST_F(Mpeg2Decoder, DurationScanFindsATimeStampThatMatchesTheLength) {
    // A 10 s NTSC stream at a DVD-like constant bitrate, so the last 100000 bytes hold a
    // fraction of a second: the time stamp found there lies within the last frames.
    TTestVideoSpec Spec;
    Spec.Width = 720;
    Spec.Height = 480;
    Spec.FrameRate = TTestFrameRate::Fps29_97;
    Spec.Frames = 300;
    Spec.GopSize = 15;
    Spec.Gop = TTestGop::Open;
    Spec.BitRateKbit = 3000;
    Spec.WithAudio = true;
    // The scan runs on a decoder of its own. The count must return to Before, or that decoder
    // outlived the scan.
    const int Before = TMPEG2Decoder::InstanceCount;
    const TScan Scan = ScanDuration(Make("scan.vob", Spec));
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before);
    EXPECT_EQ(Scan.Seeks, 1);
    const uint32_t Distance = Scan.Found - Scan.Start;
    // 3003 ticks per frame at 29.97 f/s. The 280 to 299 range allows the seek to land up to about
    // 20 frames, some 0.67 s, before the end.
    EXPECT_EQ(Distance % 3003, 0u);
    EXPECT_LE(Distance / 3003, 299u); // frame 300 is the last
    EXPECT_GE(Distance / 3003, 280u);
    // nearbyint(Seconds + 0.4) is 10 only when Seconds lies between 9.1 and 10.1. The 300 frames
    // last 300 × 1001 / 30000 ≈ 10.01 s.
    EXPECT_EQ(std::nearbyint(Scan.Seconds + 0.4), 10.0);
}

TEST_F(Mpeg2Decoder, DurationScanOfAShortStreamStopsAtANegativePosition) {
    const QString Path = Make("short.vob", SmallSpec(20));
    // The file must be under 100000 bytes for the scan's one seek to fall before the file's start.
    ASSERT_LT(QFile(Path).size(), 100000);
    const TScan Scan = ScanDuration(Path);
    EXPECT_EQ(Scan.Seeks, 1);
    EXPECT_EQ(Scan.Found, Scan.Start);
    // The rounding passes only for Seconds between -0.9 and 0.1: Found equals Start, so the scan
    // saw no later frame.
    EXPECT_EQ(std::nearbyint(Scan.Seconds + 0.4), 0.0);
}

TEST_F(Mpeg2Decoder, TwoDecodersSideBySideKeepTheirOwnPlace) {
    TTestVideoSpec SpecA = SmallSpec(60, TTestGop::Open);
    TTestVideoSpec SpecB = SmallSpec(60);
    SpecB.FrameRate = TTestFrameRate::Fps29_97;
    SpecB.Width = 352;
    SpecB.Height = 240;
    const QString A = Make("a.vob", SpecA), B = Make("b.vob", SpecB);
    // First and Third read the same file A. Their frames differ by exactly 40 throughout, so no
    // decoder shares its read position or picture state with another.
    TMPEG2Decoder First, Second, Third;
    First.Open(A);
    Second.Open(B);
    Third.Open(A);
    Third.Skip(40);
    for (int Frame = 1; Frame <= 20; ++Frame) {
        EXPECT_EQ(CodeOf(First, First.GetFrame(), SpecA), Frame);
        EXPECT_EQ(CodeOf(Second, Second.GetFrame(), SpecB), Frame);
        EXPECT_EQ(CodeOf(Third, Third.GetFrame(), SpecA), Frame + 40);
    }
    EXPECT_EQ(Second.FrameInfo.Width, 352);
    // Each decoder keeps its own rate too: 3003 ticks for B's 29.97 f/s next to 3600 for A's 25
    // f/s.
    EXPECT_EQ(Second.TicksPerFrame, 3003);
    EXPECT_EQ(First.TicksPerFrame, 3600);
}

TEST_F(Mpeg2Decoder, OpenSwitchesToAnotherFile) {
    TTestVideoSpec SpecA = SmallSpec(20);
    TTestVideoSpec SpecB = SmallSpec(20);
    SpecB.Width = 352;
    SpecB.Height = 288;
    SpecB.Aspect = TTestAspect::Ratio16x9;
    const QString A = Make("a.vob", SpecA), B = Make("b.vob", SpecB);
    TMPEG2Decoder Decoder;
    Decoder.Open(A);
    Decoder.Skip(10);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), SpecA), 11);
    // Open on an already open decoder replaces the file without an explicit Close. The size and
    // aspect of B, and B's first frame, must win over A's state at frame 11.
    Decoder.Open(B);
    EXPECT_EQ(Decoder.FrameInfo.Width, 352);
    EXPECT_NEAR(Decoder.FrameInfo.DisplayRatio, 16.0 / 9.0, 1e-9);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), SpecB), 1);
    // After Close FileSize reads 0 and GetFrame gives null, the same state a failed Open leaves in
    // the bad-input tests.
    Decoder.Close();
    EXPECT_EQ(Decoder.FileSize, 0);
    EXPECT_EQ(Decoder.GetFrame(), nullptr);
}

TEST_F(Mpeg2Decoder, InstanceCountFollowsLiveDecoders) {
    const int Before = TMPEG2Decoder::InstanceCount;
    {
        TMPEG2Decoder One;
        EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before + 1);
        {
            // A heap-allocated decoder is counted just like one on the stack.
            auto Two = std::make_unique<TMPEG2Decoder>();
            EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before + 2);
        }
        EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before + 1);
    }
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before);
    // A failed open changes nothing; the temporary decoder of a scan is destroyed after it.
    {
        auto Temporary = std::make_unique<TMPEG2Decoder>();
        // The count stays at Before + 1 after the throw because the object itself lives on; only
        // its destruction lowers the count.
        EXPECT_THROW(Temporary->Open(Dir.filePath("missing.vob")), EMPEG2Error);
        EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before + 1);
    }
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before);
}
