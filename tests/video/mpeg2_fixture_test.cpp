// Streams as they come from recorders, authoring tools and damaged copies, each made by the
// generator with the same structure: a recorder's closed first GOP with leading B-pictures,
// elementary streams, soft-telecined film, files cut at either end and lost sectors. For
// each, frame k is the same picture whether reached by stepping or by going there.

#include "mpeg2_test_util.h"
#include "qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TTestVideoSpec SmallSpec(int Frames) {
    TTestVideoSpec Spec;
    Spec.Width = 176;
    Spec.Height = 144;
    Spec.Frames = Frames;
    Spec.Gop = TTestGop::Open;
    Spec.WithAudio = true;
    return Spec;
}

std::vector<int> Identity(int Frames) {
    std::vector<int> Codes(Frames);
    for (int K = 1; K <= Frames; ++K)
        Codes[K - 1] = K;
    return Codes;
}

// Soft telecine at 29.97 f/s: frame k shows the last picture whose display time is at or
// before k - 1 frames, that is 2 (k - 1) fields.
std::vector<int> TelecineCodes(int Pictures) {
    const int64_t End = TelecineField(Pictures);
    std::vector<int> Codes;
    for (int64_t Field = 0, Picture = 0; Field < End; Field += 2) {
        while (Picture + 1 < Pictures && TelecineField(Picture + 1) <= Field)
            ++Picture;
        Codes.push_back(static_cast<int>(Picture) + 1);
    }
    return Codes;
}

// The codes of frames 1, 2, ... by stepping from Open, up to the first null.
std::vector<int> StepAll(TMPEG2Decoder& Decoder, const TTestVideoSpec& Spec, size_t Limit) {
    std::vector<int> Codes;
    while (Codes.size() <= Limit) {
        const uint8_t* Frame = Decoder.GetFrame();
        if (!Frame)
            break;
        Codes.push_back(CodeOf(Decoder, Frame, Spec));
    }
    return Codes;
}

class Mpeg2Fixture : public ::testing::Test {
protected:
    QString Make(const QString& Name, const TTestVideoSpec& Spec) {
        return MakeVideo(Dir, Name, Spec);
    }

    // Steps through the whole stream, which must show Expected (the codes of frames 1 .. n,
    // then null), and goes to frames 1, 2, 3, the middle, the last and one past the last,
    // which must show the same; with Everywhere, to every frame. Expected empty: whatever
    // stepping shows.
    std::vector<int> ExpectFrames(const QString& Path, const TTestVideoSpec& Spec,
                                  const std::vector<int>& Expected, bool Everywhere = false) {
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        const uint32_t Base = Decoder.TimeStamp;
        const std::vector<int> Stepped = StepAll(Decoder, Spec, 4 * Spec.Frames + 100);
        if (!Expected.empty()) {
            EXPECT_EQ(Stepped, Expected) << Path.toStdString();
        }
        const int Last = static_cast<int>(Stepped.size());
        std::vector<int> Targets = {1, 2, 3, Last / 2, Last, Last + 1};
        if (Everywhere)
            for (int K = 4; K < Last; ++K)
                Targets.push_back(K);
        for (const int K : Targets) {
            const uint8_t* Frame = GoToFrame(Decoder, K);
            EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), static_cast<uint32_t>(K));
            if (K <= Last)
                EXPECT_EQ(CodeOf(Decoder, Frame, Spec), Stepped[K - 1])
                    << Path.toStdString() << " frame " << K;
            else
                EXPECT_EQ(Frame, nullptr) << Path.toStdString();
        }
        return Stepped;
    }

    // The duration scan finds a time stamp that names the picture decoded after it, and its
    // seconds round to Seconds.
    void ExpectDuration(const QString& Path, const TTestVideoSpec& Spec, double Seconds) {
        std::unique_ptr<TMPEG2Decoder> Decoder;
        const TScan Scan = ScanDuration(Path, &Decoder);
        const uint32_t Frames = (Scan.Found - Scan.Start) / Scan.TicksPerFrame;
        EXPECT_EQ((Scan.Found - Scan.Start) % Scan.TicksPerFrame, 0u);
        EXPECT_GT(Frames, 0u);
        const int Code = CodeOf(*Decoder, Decoder->GetFrame(), Spec);
        if (Spec.SoftTelecine)
            EXPECT_EQ(Code, TelecineCodes(Spec.Frames).at(Frames)) << Path.toStdString();
        else
            EXPECT_EQ(Code, static_cast<int>(Frames) + 1) << Path.toStdString();
        EXPECT_EQ(std::nearbyint(Scan.Seconds + 0.4), Seconds) << Path.toStdString();
    }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(Mpeg2Fixture, ARecordersFirstGopShowsItsLeadingBPicturesFirst) {
    for (const TTestContainer Container : {TTestContainer::Program, TTestContainer::Elementary}) {
        TTestVideoSpec Spec = SmallSpec(120);
        Spec.LeadingBFrames = true;
        Spec.Container = Container;
        const QString Path =
            Make(Container == TTestContainer::Program ? "recorder.vob" : "recorder.m2v", Spec);
        ExpectFrames(Path, Spec, Identity(Spec.Frames));
        if (Container == TTestContainer::Elementary)
            continue;
        // The file's first picture, the I-picture, is the third one shown: its time stamp is
        // two frames after the one Open gives, the first B-picture's.
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        EXPECT_EQ(Decoder.TimeStamp + 2u * Decoder.TicksPerFrame,
                  static_cast<uint32_t>(FirstVideoTimeStamp(Path)));
    }
}

TEST_F(Mpeg2Fixture, ARecordersStreamScansToItsFullLength) {
    TTestVideoSpec Spec = SmallSpec(250);
    Spec.LeadingBFrames = true;
    Spec.BitRateKbit = 1500;
    ExpectDuration(Make("recorder.vob", Spec), Spec, 10);
}

TEST_F(Mpeg2Fixture, ElementaryStreamsOpenStepAndGoToAnyFrame) {
    for (const char* Name : {"bare.m2v", "bare.mpg"}) {
        TTestVideoSpec Spec = SmallSpec(300);
        Spec.Container = TTestContainer::Elementary;
        Spec.FrameRate = TTestFrameRate::Fps29_97;
        Spec.Aspect = TTestAspect::Ratio16x9;
        Spec.GopSize = 15;
        const QString Path = Make(Name, Spec);
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        EXPECT_EQ(Decoder.FrameInfo.Width, 176);
        EXPECT_EQ(Decoder.FrameInfo.Height, 144);
        EXPECT_NEAR(Decoder.FrameInfo.FrameRate, 29.97002997, 1e-8);
        EXPECT_NEAR(Decoder.FrameInfo.DisplayRatio, 16.0 / 9.0, 1e-9);
        EXPECT_EQ(Decoder.TicksPerFrame, 3003);
        EXPECT_EQ(Decoder.FileSize, QFile(Path).size());
        EXPECT_EQ(Decoder.TimeStamp, 0u); // no time stamps: counted from the frames
        ExpectFrames(Path, Spec, Identity(Spec.Frames), true);
    }
}

TEST_F(Mpeg2Fixture, AnElementaryStreamScansToItsFullLength) {
    TTestVideoSpec Spec = SmallSpec(300);
    Spec.Container = TTestContainer::Elementary;
    Spec.BitRateKbit = 1500;
    ExpectDuration(Make("bare.m2v", Spec), Spec, 12);
}

TEST_F(Mpeg2Fixture, SoftTelecinedFilmFollowsRealTime) {
    for (const TTestContainer Container : {TTestContainer::Program, TTestContainer::Elementary}) {
        TTestVideoSpec Spec = SmallSpec(96);
        Spec.FrameRate = TTestFrameRate::Fps23_976;
        Spec.SoftTelecine = true;
        Spec.Container = Container;
        const QString Path =
            Make(Container == TTestContainer::Program ? "film.vob" : "film.m2v", Spec);
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        EXPECT_EQ(Decoder.TicksPerFrame, 3003);
        // 96 pictures of film last 120 frames of 29.97 f/s video, 4.004 s.
        const std::vector<int> Expected = TelecineCodes(Spec.Frames);
        ASSERT_EQ(Expected.size(), 120u);
        ExpectFrames(Path, Spec, Expected, true);
    }
}

TEST_F(Mpeg2Fixture, SoftTelecinedFilmScansToItsRealLength) {
    TTestVideoSpec Spec = SmallSpec(240); // 10.01 s of film
    Spec.FrameRate = TTestFrameRate::Fps23_976;
    Spec.SoftTelecine = true;
    Spec.BitRateKbit = 1500;
    ExpectDuration(Make("film.vob", Spec), Spec, 10);
}

TEST_F(Mpeg2Fixture, AFileCutRightAfterAReferencePictureHoldsThenEnds) {
    // Decode order I0 P3 B1 B2 P6 B4 B5 P9 B7 B8 I12 B10 B11 P15 B13 B14 P18, cut there: the
    // B-pictures 16 and 17 (codes 17 and 18) never come, so frame 16's picture is held
    // until P18 (code 19) is due; after it the stream ends.
    TTestVideoSpec Spec = SmallSpec(40);
    Spec.KeepPictures = 17;
    std::vector<int> Expected = Identity(16);
    Expected.insert(Expected.end(), {16, 16, 19});
    ExpectFrames(Make("cut.vob", Spec), Spec, Expected, true);
}

TEST_F(Mpeg2Fixture, AFileCutInsideAGopEndsWhereItsPicturesEnd) {
    for (const double Keep : {0.37, 0.61, 0.83}) {
        const TTestVideoSpec Spec = SmallSpec(120);
        const QString Path = Make("cut.vob", Spec);
        TruncateFile(Path, static_cast<qint64>(QFile(Path).size() * Keep));
        const std::vector<int> Stepped = ExpectFrames(Path, Spec, {}, true);
        ASSERT_GT(Stepped.size(), 10u);
        ASSERT_LT(Stepped.size(), 120u);
        // Every frame shows its own picture, or holds the one before, or (the last picture,
        // cut in half) shows what of it decoded.
        for (size_t K = 1; K <= Stepped.size(); ++K) {
            const int Code = Stepped[K - 1];
            EXPECT_TRUE(Code == static_cast<int>(K) || Code == Stepped[K - 2] ||
                        (Code == -1 && K + 3 > Stepped.size()))
                << "frame " << K << " shows " << Code << " in a cut at " << Keep;
        }
    }
}

TEST_F(Mpeg2Fixture, AFileThatStartsInsideAGopStartsAtItsFirstDecodablePicture) {
    for (const int Sectors : {3, 9, 20}) {
        const TTestVideoSpec Spec = SmallSpec(120);
        const QString Path = Make("tail.vob", Spec);
        CutFileHead(Path, Sectors * 2048);
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        const int First = CodeOf(Decoder, Decoder.GetFrame(), Spec);
        // The first picture shown is an I-picture (frames 13, 25, ...: every 12th from 1).
        ASSERT_GT(First, 1);
        EXPECT_EQ((First - 1) % Spec.GopSize, 0) << First;
        std::vector<int> Expected;
        for (int Code = First; Code <= Spec.Frames; ++Code)
            Expected.push_back(Code);
        ExpectFrames(Path, Spec, Expected, true);
    }
}

TEST_F(Mpeg2Fixture, LostSectorsGiveTheSameFramesStepByStepAndByGoingThere) {
    for (const uint32_t Seed : {1u, 2u, 3u}) {
        const TTestVideoSpec Spec = SmallSpec(240);
        const QString Path = Make("lost.vob", Spec);
        const qint64 Sectors = QFile(Path).size() / 2048;
        // Three runs of unreadable sectors, filled with zeros as a copy of a damaged disc has
        // them, in the middle half of the file.
        for (int Run = 0; Run < 3; ++Run) {
            const qint64 At = Sectors / 4 + (Sectors / 2) * (Run + Seed % 2) / 4 + Seed;
            BlankFileRange(Path, At * 2048, (1 + Run) * 2048);
        }
        const std::vector<int> Stepped = ExpectFrames(Path, Spec, {}, true);
        EXPECT_EQ(Stepped.size(), static_cast<size_t>(Spec.Frames)) << "seed " << Seed;
        // No picture is ever shown before its time.
        for (size_t K = 1; K <= Stepped.size(); ++K)
            EXPECT_LE(Stepped[K - 1], static_cast<int>(K)) << "seed " << Seed;
    }
}

namespace {

enum class TTail { Garbage, Audio };

} // namespace

TEST_F(Mpeg2Fixture, ATailWithoutVideoCostsABoundedReadPerGoTo) {
    // A capture with garbage after its video, a VOB whose sound goes on long after it, and a
    // bare stream with garbage after it: about 2 MB of video, more than 20 MB of tail.
    struct {
        TTail Tail;
        TTestContainer Container;
    } const Cases[] = {{TTail::Garbage, TTestContainer::Program},
                       {TTail::Audio, TTestContainer::Program},
                       {TTail::Garbage, TTestContainer::Elementary}};
    constexpr int64_t FewMegabytes = 5 * 1024 * 1024;
    for (const auto& Case : Cases) {
        TTestVideoSpec Spec = SmallSpec(250);
        Spec.Container = Case.Container;
        Spec.BitRateKbit = 1500; // 10 s
        const QString Path = Make("tail.mpg", Spec);
        const qint64 Video = QFile(Path).size();
        if (Case.Tail == TTail::Garbage)
            AppendRandomBytes(Path, 24 * 1024 * 1024);
        else
            AppendAudioPacks(Path, 900);
        const qint64 Tail = QFile(Path).size() - Video;
        ASSERT_GT(Tail, 20 * 1024 * 1024);
        ExpectFrames(Path, Spec, Identity(Spec.Frames));
        // Each go-to on a decoder of its own, which knows nothing of the tail yet.
        for (const int Frame : {125, 250, 251, 100000}) {
            TMPEG2Decoder Decoder;
            Decoder.Open(Path);
            const int64_t Opened = Decoder.BytesRead();
            EXPECT_LT(Opened, Video + FewMegabytes);
            EXPECT_EQ(CodeOf(Decoder, GoToFrame(Decoder, Frame), Spec),
                      Frame <= Spec.Frames ? Frame : -1);
            EXPECT_LT(Decoder.BytesRead() - Opened, FewMegabytes)
                << "frame " << Frame << " of " << Path.toStdString();
        }
        // The duration scan steps back from the end 200000 bytes at a time through the tail,
        // reading it about once (with some overlap at each step), not megabytes a step.
        std::unique_ptr<TMPEG2Decoder> Scanned;
        ScanDuration(Path, &Scanned);
        EXPECT_LT(Scanned->BytesRead(), 2 * (Video + Tail));
        ExpectDuration(Path, Spec, 10);
    }
}
