// Broadcast recordings: transport streams as DVB and ATSC carry MPEG-2 video, written by the
// generator through libavformat's transport stream muxer. Every frame is the picture
// libavcodec decodes from the same stream by itself (within one level), whether reached by
// stepping or by going there; across a wrap of the 33-bit clock, a splice, a cut start and
// lost packets alike; and a multiplex opens the program asked for.

#include "mpeg2_test_util.h"
#include "qt_printers.h"
#include "source/input_kind.h"
#include "video/mpeg2_source.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int64_t Wrap = int64_t{1} << 33;

TTestVideoSpec Recording(int Width, int Height, TTestFrameRate Rate, int Frames) {
    TTestVideoSpec Spec;
    Spec.Width = Width;
    Spec.Height = Height;
    Spec.FrameRate = Rate;
    Spec.Aspect = TTestAspect::Ratio16x9;
    Spec.Frames = Frames;
    Spec.Gop = TTestGop::Open;
    Spec.Container = TTestContainer::Transport;
    return Spec;
}

TTestVideoSpec SmallRecording(int Frames) {
    TTestVideoSpec Spec = Recording(176, 144, TTestFrameRate::Fps25, Frames);
    Spec.WithAudio = true;
    return Spec;
}

// Luma from our blue-green-red picture (bottom row first), by the BT.601 weights it was
// converted with; -1 where a channel is clipped, so the luma cannot be told.
int LumaOf(const uint8_t* Frame, int Width, int Height, int X, int Y) {
    const uint8_t* P = Frame + (static_cast<size_t>(Height - 1 - Y) * Width + X) * 3;
    for (int C = 0; C < 3; ++C)
        if (P[C] == 0 || P[C] == 255)
            return -1;
    return static_cast<int>(
        std::lround(16 + (65.481 * P[2] + 128.553 * P[1] + 24.966 * P[0]) / 255));
}

// The largest difference of luma between our frame and a reference picture (its top rows
// where ours shows fewer), over every third pixel each way.
int LumaDistance(const uint8_t* Frame, int Width, int Height, const TTestYuvPicture& Reference) {
    if (Reference.Width != Width || Reference.Height < Height)
        return 1000;
    int Farthest = 0;
    for (int Y = 0; Y < Height; Y += 3)
        for (int X = 0; X < Width; X += 3) {
            const int Ours = LumaOf(Frame, Width, Height, X, Y);
            if (Ours >= 0)
                Farthest = std::max(
                    Farthest,
                    std::abs(Ours - static_cast<uint8_t>(Reference.Y[Y * Reference.Width + X])));
        }
    return Farthest;
}

QByteArray HashOf(const TMPEG2Decoder& Decoder, const uint8_t* Frame) {
    if (!Frame)
        return {};
    const int Bytes = Decoder.FrameInfo.Width * Decoder.FrameInfo.Height * 3;
    return QCryptographicHash::hash(QByteArrayView(Frame, Bytes), QCryptographicHash::Md5);
}

// The reference picture frame K (from 1) shows: the last one whose display time is at or
// before K - 1 frame durations after the first.
int ReferenceOf(const QList<TTestYuvPicture>& Pictures, int K, int TicksPerFrame) {
    const int64_t Due = Pictures.front().Pts + int64_t{K - 1} * TicksPerFrame + TicksPerFrame / 2;
    int Index = 0;
    for (int I = 0; I < Pictures.size(); ++I)
        if (Pictures[I].Pts <= Due)
            Index = I;
    return Index;
}

class Mpeg2Transport : public ::testing::Test {
protected:
    QString Make(const QString& Name, const TTestVideoSpec& Spec) {
        return MakeVideo(Dir, Name, Spec);
    }

    // Steps through program Program of the recording to its end, checking each frame against
    // libavcodec's own decoding (with References, the picture of its display time), then goes
    // to every Stride-th frame, the last and the one after it, and expects the very same
    // picture. The codes of frames 1, 2, ...
    std::vector<int> ExpectFrames(const QString& Path, const TTestVideoSpec& Spec, int Program = 0,
                                  int Stride = 1, bool References = true) {
        const QList<TTestYuvPicture> Reference =
            References ? DecodeReferencePictures(Path, Program) : QList<TTestYuvPicture>();
        TMPEG2Decoder Decoder;
        Decoder.Open(Path, Program);
        const int W = Decoder.FrameInfo.Width, H = Decoder.FrameInfo.Height;
        const uint32_t Base = Decoder.TimeStamp;
        std::vector<int> Codes;
        std::vector<QByteArray> Hashes;
        while (Codes.size() < static_cast<size_t>(4 * Spec.Frames)) {
            const uint8_t* Frame = Decoder.GetFrame();
            if (!Frame)
                break;
            Codes.push_back(CodeOf(Decoder, Frame, Spec));
            Hashes.push_back(HashOf(Decoder, Frame));
            const int K = static_cast<int>(Codes.size());
            if (References) {
                const int Index = ReferenceOf(Reference, K, Decoder.TicksPerFrame);
                EXPECT_LE(LumaDistance(Frame, W, H, Reference[Index]), 1)
                    << Path.toStdString() << " frame " << K << " reference " << Index;
            }
        }
        const int Last = static_cast<int>(Codes.size());
        for (int K = Last + 1; K >= 1; K -= K >= Last ? 1 : Stride) {
            const uint8_t* Frame = GoToFrame(Decoder, K);
            EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), static_cast<uint32_t>(K));
            if (K > Last)
                EXPECT_EQ(Frame, nullptr) << Path.toStdString();
            else
                EXPECT_EQ(HashOf(Decoder, Frame), Hashes[K - 1])
                    << Path.toStdString() << " frame " << K << " code " << Codes[K - 1];
        }
        return Codes;
    }

    static std::vector<int> Counting(int From, int Frames) {
        std::vector<int> Codes(Frames);
        for (int K = 0; K < Frames; ++K)
            Codes[K] = From + K;
        return Codes;
    }

    QTemporaryDir Dir;
};

} // namespace

// DVB's 576i at 25 f/s and ATSC's 1080i at 29.97 and 720p at 59.94, in 188-byte packets and
// in 192-byte packets with time codes (M2TS).
TEST_F(Mpeg2Transport, BroadcastFormatsOpenWithTheirPictureFactsAndEveryFrameExact) {
    struct Case {
        const char* Name;
        TTestVideoSpec Spec;
        Fraction Rate;
        int Ticks;
        int Stride; // of the frames gone to
    };
    TTestVideoSpec Dvb = Recording(720, 576, TTestFrameRate::Fps25, 30);
    Dvb.Interlaced = Dvb.WithAudio = true;
    TTestVideoSpec Hd = Recording(1920, 1080, TTestFrameRate::Fps29_97, 12);
    Hd.Interlaced = true;
    Hd.GopSize = 6;
    TTestVideoSpec Hd720 = Recording(1280, 720, TTestFrameRate::Fps59_94, 30);
    Hd720.M2ts = true;
    for (const Case& C : {Case{"dvb.ts", Dvb, Fraction(25, 1), 3600, 3},
                          Case{"atsc.ts", Hd, Fraction(30000, 1001), 3003, 2},
                          Case{"atsc720.m2ts", Hd720, Fraction(60000, 1001), 1502, 4}}) {
        const QString Path = Make(QString::fromLatin1(C.Name), C.Spec);
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        EXPECT_EQ(Decoder.FrameInfo.Width, C.Spec.Width) << C.Name;
        EXPECT_EQ(Decoder.FrameInfo.Height, C.Spec.Height) << C.Name;
        EXPECT_EQ(Decoder.FrameInfo.Rate, C.Rate) << C.Name;
        EXPECT_EQ(Decoder.FrameInfo.DisplayAspect, Fraction(16, 9)) << C.Name;
        EXPECT_EQ(Decoder.TicksPerFrame, C.Ticks) << C.Name;
        EXPECT_EQ(ExpectFrames(Path, C.Spec, 0, C.Stride), Counting(1, C.Spec.Frames)) << C.Name;
    }
}

// The 33-bit clock wraps 3 s into the recording: time goes on across it.
TEST_F(Mpeg2Transport, TimeGoesOnAcrossTheWrapOfTheClock) {
    TTestVideoSpec Spec = SmallRecording(150);
    Spec.FirstTimeStamp = Wrap - 3 * 90000;
    Spec.BitRateKbit = 3000; // the scan's last 100000 bytes lie in the last second
    const QString Path = Make("wrap.ts", Spec);
    EXPECT_EQ(ExpectFrames(Path, Spec), Counting(1, Spec.Frames));
    const TScan Scan = ScanDuration(Path);
    EXPECT_EQ(std::nearbyint(Scan.Seconds + 0.4), 6.0);
}

// A recording that starts inside a GOP: its first pictures (P- and B-pictures without their
// references) cannot be shown; frame 1 is the first that can, as libavcodec shows it. The
// cut may fall between packets or inside one.
TEST_F(Mpeg2Transport, ARecordingCutInsideAGopStartsAtItsFirstPictureThatCanBeShown) {
    const TTestVideoSpec Spec = SmallRecording(120);
    for (const int Inside : {0, 77}) {
        const QString Path = Make("cut.ts", Spec);
        // A third in, on a boundary of the 188-byte packets or 77 bytes past one.
        CutFileHead(Path, QFile(Path).size() / 3 / 188 * 188 + Inside);
        EXPECT_EQ(DetectSourceKind(Path), SourceKind::TransportStream) << Inside;
        const QList<TTestYuvPicture> Reference = DecodeReferencePictures(Path);
        const std::vector<int> Codes = ExpectFrames(Path, Spec);
        ASSERT_FALSE(Codes.empty());
        EXPECT_GT(Codes.front(), 1);
        EXPECT_EQ(Codes, Counting(Codes.front(), Spec.Frames - Codes.front() + 1));
        EXPECT_EQ(Codes.size(), static_cast<size_t>(Reference.size()));
    }
}

// Packets lost on the way: damaged pictures are what libavcodec makes of them, a lost one's
// frame shows the picture before, and every frame is the same however it is reached.
TEST_F(Mpeg2Transport, LostPacketsGiveLibavcodecsPicturesAndOneNumbering) {
    TTestVideoSpec Spec = SmallRecording(200);
    const QString Path = Make("lost.ts", Spec);
    DropPackets(Path, 188, 12, 0.2, 0.8);
    const std::vector<int> Codes = ExpectFrames(Path, Spec);
    EXPECT_GE(Codes.size(), static_cast<size_t>(Spec.Frames - 2));
    EXPECT_LE(Codes.size(), static_cast<size_t>(Spec.Frames));
}

// Two recordings joined: where the clock jumps back an hour or on by one, time goes on from
// the last picture before the join.
TEST_F(Mpeg2Transport, ASpliceContinuesTheNumberingWhicheverWayTheClockJumps) {
    for (const int64_t Jump : {-3600 * 90000LL, 3600 * 90000LL}) {
        TTestVideoSpec First = SmallRecording(100);
        First.Gop = TTestGop::Closed;
        First.BitRateKbit = 3000;
        First.FirstTimeStamp = 5 * 3600 * 90000LL;
        TTestVideoSpec Second = First;
        Second.FirstTimeStamp = First.FirstTimeStamp + Jump;
        Second.Programs = {{.FirstCode = 101}};
        const QString Path = Make("spliced.ts", First);
        AppendFile(Path, Make("second.ts", Second));
        First.Frames = 200;
        EXPECT_EQ(ExpectFrames(Path, First, 0, 1, false), Counting(1, 200)) << Jump;
        const TScan Scan = ScanDuration(Path);
        EXPECT_EQ(std::nearbyint(Scan.Seconds + 0.4), 8.0) << Jump;
    }
}

// A multiplex of two services: each opens by its number, the first by default, with its
// name from the service description table.
TEST_F(Mpeg2Transport, AMultiplexOpensTheProgramAskedFor) {
    TTestVideoSpec Spec = SmallRecording(40);
    Spec.Programs = {{.Number = 101, .Service = QStringLiteral("Kadrel One")},
                     {.Number = 102, .Service = QStringLiteral("Kadrel Two"), .FirstCode = 501}};
    const QString Path = Make("multiplex.ts", Spec);
    const std::vector<TransportProgram> Programs = ListTransportPrograms(Path);
    ASSERT_EQ(Programs.size(), 2u);
    EXPECT_EQ(Programs[0].Number, 101);
    EXPECT_EQ(Programs[0].Service, QStringLiteral("Kadrel One"));
    EXPECT_EQ(Programs[1].Number, 102);
    EXPECT_EQ(Programs[1].Service, QStringLiteral("Kadrel Two"));
    EXPECT_TRUE(Programs[0].Readable && Programs[1].Readable);
    EXPECT_EQ(ExpectFrames(Path, Spec), Counting(1, 40));
    EXPECT_EQ(ExpectFrames(Path, Spec, 101), Counting(1, 40));
    EXPECT_EQ(ExpectFrames(Path, Spec, 102), Counting(501, 40));
    TMPEG2Decoder Decoder;
    try {
        Decoder.Open(Path, 7);
        ADD_FAILURE() << "program 7 opened";
    } catch (const EMPEG2Error& Error) {
        EXPECT_EQ(Error.message(), QStringLiteral("\"multiplex.ts\" has no program 7"));
    }
}

// An HD service in H.264 beside an SD one in MPEG-2: the MPEG-2 one opens by default; the
// H.264 one, or a recording of nothing else, is refused with its codec named.
TEST_F(Mpeg2Transport, ProgramsOfAnotherCodecAreRefusedWithTheCodecNamed) {
    TTestVideoSpec Spec = SmallRecording(12);
    Spec.Programs = {{.Number = 1, .Service = QStringLiteral("News HD"), .Codec = TTestCodec::H264},
                     {.Number = 2, .Service = QStringLiteral("News"), .FirstCode = 501}};
    const QString Mixed = Make("mixed.ts", Spec);
    const std::vector<TransportProgram> Programs = ListTransportPrograms(Mixed);
    ASSERT_EQ(Programs.size(), 2u);
    EXPECT_EQ(Programs[0].Codec, QStringLiteral("H.264"));
    EXPECT_FALSE(Programs[0].Readable);
    TMPEG2Decoder Decoder;
    Decoder.Open(Mixed);
    EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), 501);
    Spec.Programs = {{.Service = QStringLiteral("News HD"), .Codec = TTestCodec::H264}};
    const QString Hd = Make("hd.ts", Spec);
    struct Case {
        QString Path;
        int Program;
        QString Message;
    };
    for (const Case& C :
         {Case{Mixed, 1,
               "The video of program 1 (\"News HD\") in \"mixed.ts\" is H.264: Kadrel "
               "reads MPEG-2 video only"},
          Case{Hd, 0,
               "The video of program 1 (\"News HD\") in \"hd.ts\" is H.264: Kadrel "
               "reads MPEG-2 video only"}}) {
        try {
            Decoder.Open(C.Path, C.Program);
            ADD_FAILURE() << "opened " << C.Path.toStdString();
        } catch (const EMPEG2Error& Error) {
            EXPECT_EQ(Error.message(), C.Message);
        }
        EXPECT_EQ(Decoder.FileSize, 0);
        EXPECT_EQ(Decoder.GetFrame(), nullptr);
    }
}

// 1080 lines coded as 1088 (whole macroblock rows), the display extension saying 1080: the
// picture shows 1080 lines, the top ones of what libavcodec decodes.
TEST_F(Mpeg2Transport, A1080LinePictureCodedAs1088ShowsItsDisplayHeight) {
    TTestVideoSpec Spec = Recording(1920, 1088, TTestFrameRate::Fps29_97, 6);
    Spec.DisplayHeight = 1080;
    Spec.GopSize = 3;
    const QString Path = Make("1088.ts", Spec);
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    EXPECT_EQ(Decoder.FrameInfo.Width, 1920);
    EXPECT_EQ(Decoder.FrameInfo.Height, 1080);
    EXPECT_EQ(Decoder.FrameInfo.DisplayAspect, Fraction(16, 9));
    EXPECT_EQ(ExpectFrames(Path, Spec), Counting(1, 6));
}

// Far into a longer recording a go-to searches the stretch of the file its clock places the
// frame in; where a GOP is longer than that stretch reaches back, or the clock jumped at a
// splice, it still lands on the frame.
TEST_F(Mpeg2Transport, AFarGoToLandsOnItsFrameThroughTheClocksStretch) {
    struct Case {
        const char* Name;
        int GopSize;
        bool Spliced;
    };
    for (const Case& C : {Case{"long.ts", 12, false}, Case{"long-gops.ts", 300, false},
                          Case{"long-spliced.ts", 12, true}}) {
        TTestVideoSpec Spec = SmallRecording(C.Spliced ? 500 : 1000);
        Spec.GopSize = C.GopSize;
        Spec.BitRateKbit = 3000;
        Spec.FirstTimeStamp = 3 * 3600 * 90000LL;
        const QString Path = Make(QLatin1String(C.Name), Spec);
        if (C.Spliced) {
            TTestVideoSpec Second = Spec;
            Second.FirstTimeStamp = 3600 * 90000LL;
            Second.Programs = {{.FirstCode = 501}};
            AppendFile(Path, Make("second.ts", Second));
        }
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        const uint32_t Base = Decoder.TimeStamp;
        for (const int K : {1000, 777, 501, 499, 300, 610, 260, 2, 951}) {
            EXPECT_EQ(CodeOf(Decoder, GoToFrame(Decoder, K), Spec), K) << C.Name;
            EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), static_cast<uint32_t>(K)) << C.Name;
            EXPECT_EQ(CodeOf(Decoder, Decoder.GetFrame(), Spec), K < 1000 ? K + 1 : -1) << C.Name;
        }
    }
}
