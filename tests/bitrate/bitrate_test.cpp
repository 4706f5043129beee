/*
 * Tests the bitrate chain, which runs from a BitrateInput through frame count, audio chunk count
 * and index overhead to the video size in kB and its displayed text. Each table case starts from
 * the same example and changes a few fields. Notices are collected through the hook passed to
 * GetVideoSizeKB, so the tests can count how many are raised and when. The other tests cover bits
 * per pixel and its lamp thresholds, zero duration, reading and writing the five-digit duration
 * field, and the exact error messages raised for bad interleave values and zero divisors.
 */
#include "bitrate/bitrate.h"

#include "core/errors.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Failures show texts as text.
static void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << Text.toStdString();
}

namespace {

// 1:30:00, 128 kbit/s, 700 MB, 25 f/s, standard AVI, audio every frame,
// overhead counted: the figures everybody checks by hand.
BitrateInput Example() {
    // The figures in the comment above are the BitrateInput defaults, as the worked example row
    // confirms: 5400 s x 25 f/s = 135000 frames. Each case applies its change to a fresh copy of
    // these defaults.
    return BitrateInput{};
}

// One row of the chain table: a name for the trace, the change to the example, and the expected
// result of each step in the order it is computed.
struct ChainCase {
    const char* Name;
    std::function<void(BitrateInput&)> Change;
    std::int64_t Frames;
    std::int64_t Chunks;
    std::int64_t OverheadKB;
    bool Notice;
    std::int64_t VideoKB;
    QString Video; // eVideo's text in bitrate mode
};

TEST(Bitrate, ChainFromInputsToVideoBitrate) {
    const auto Odml = [](double Size) {
        return [Size](BitrateInput& In) {
            In.Overhead.StandardAvi = false;
            In.SizeMB = Size;
        };
    };
    // Worked example: 135000 frames + 135000 chunks = 270000 index entries, x 24 / 1024 =
    // 6328.125, rounded to 6328 kB. Audio is 128 x 5400 / 8 = 86400 kB, so video = 716800 - 6328 -
    // 86400 = 624072 kB.
    const ChainCase Cases[] = {
        {"worked example", [](BitrateInput&) {}, 135000, 135000, 6328, false, 624072, "946"},
        {"44.1 kHz mp3", [](BitrateInput& In) { In.Overhead.Audio = AudioChunking::Mp3Vbr44; },
         135000, 206897, 8013, false, 622387, "944"},
        {"48 kHz mp3", [](BitrateInput& In) { In.Overhead.Audio = AudioChunking::Mp3Vbr48; },
         135000, 225000, 8438, false, 621962, "943"},
        {"other, every 40 ms",
         [](BitrateInput& In) {
             // Other audio in ms: 5400000 ms / 40 = 135000 chunks, the same count as one chunk per
             // 25 f/s frame.
             In.Overhead.Interval = "40";
             In.Overhead.IntervalInFrames = false;
         },
         135000, 135000, 6328, false, 624072, "946"},
        {"no audio button counts in ms",
         [](BitrateInput& In) {
             // With no audio button checked, the interval is read in ms even though
             // IntervalInFrames stays true: 5400000 / 80.5 = 67080.7, which rounds to 67081
             // chunks.
             In.Overhead.Audio = AudioChunking::None;
             In.Overhead.Interval = "80.5";
         },
         135000, 67081, 4736, false, 625664, "949"},
        // r = round(270000 x 1024 / 4400) = 62836; (270000 + r) x 16 / 1024.
        {"OpenDML above 2 GB", Odml(4400), 135000, 135000, 5201, false, 4413999, "6696"},
        // At the limit both models agree; only the notice tells them apart.
        {"OpenDML at exactly 2048 MB", Odml(2048), 135000, 135000, 6328, true, 2004424, "3040"},
        {"OpenDML just above 2048 MB", Odml(2048.5), 135000, 135000, 6328, false, 2004936, "3041"},
        {"OpenDML ignored at 700 MB", Odml(700), 135000, 135000, 6328, true, 624072, "946"},
        {"overhead off", [](BitrateInput& In) { In.Overhead.CalcOverhead = false; }, 135000, 135000,
         6328, false, 630400, "956"},
        {"overhead off, no notice for OpenDML",
         [](BitrateInput& In) {
             In.Overhead.CalcOverhead = false;
             In.Overhead.StandardAvi = false;
         },
         135000, 135000, 6328, true, 630400, "956"},
        {"external audio in MB",
         [](BitrateInput& In) {
             // External audio is a size in MB: 100.5 x 1024 = 102912 kB, and 716800 - 6328 -
             // 102912 = 607560.
             In.ExternalAudio = true;
             In.Audio = 100.5;
         },
         135000, 135000, 6328, false, 607560, "921"},
        {"audio and overhead beyond the target", [](BitrateInput& In) { In.SizeMB = 50; }, 135000,
         135000, 6328, false, -41528, "-62"},
        // 2147483647 x 5400 needs more than 32 bits.
        {"largest audio bitrate", [](BitrateInput& In) { In.Audio = 2147483647; }, 135000, 135000,
         6328, false, -1449550751253, "-2199022176"},
        // Ties go to the even neighbour: 96 + 96 chunks x 24 / 1024 = 4.5 kB.
        {"overhead tie",
         [](BitrateInput& In) {
             // 4 s x 24 f/s = 96 frames. The audio is 128 x 4 / 8 = 64 kB, so video = 716800 - 4 -
             // 64 = 716732.
             In.Seconds = 4;
             In.FrameRate = Fraction(24, 1);
         },
         96, 96, 4, false, 716732, "1467867"},
        // 1 s x 25 f/s every 2 frames = 12.5 chunks.
        {"chunk count tie",
         [](BitrateInput& In) {
             // The interval is 2 frames, so 25 frames give 12.5 chunks, which goes to the even 12.
             // Overhead (25 + 12) x 24 / 1024 = 0.87 rounds to 1 kB, and video = 716800 - 1 - 16 =
             // 716783.
             In.Seconds = 1;
             In.Overhead.Interval = "2";
         },
         25, 12, 1, false, 716783, "5871886"},
        // 38439 s x 30 f/s, audio every frame: n = 2306340 chunks; n x 1024
        // overflows 32 bits, r = 536748.
        {"largest duration, OpenDML",
         [](BitrateInput& In) {
             // "99999" reads as 38439 s, and 38439 x 30 = 1153170 frames.
             In.Seconds = GetDurationSeconds(QStringLiteral("99999"));
             In.FrameRate = Fraction(30, 1);
             In.Overhead.StandardAvi = false;
             In.SizeMB = 4400;
         },
         1153170, 1153170, 44423, false, 3846153, "819"},
    };
    // The bitrate text in these rows matches kB x 8 x 1024 / 1000 / seconds, truncated toward
    // zero: 624072 gives 946.7 and is shown as "946", while -41528 gives -62.999 and is shown as
    // "-62".
    for (const ChainCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        BitrateInput In = Example();
        C.Change(In);
        EXPECT_EQ(GetFrameCount(In), C.Frames);
        EXPECT_EQ(GetAudioChunkCount(In), C.Chunks);
        const IndexOverhead Overhead = GetIndexOverhead(In);
        EXPECT_EQ(Overhead.KB, C.OverheadKB);
        EXPECT_EQ(Overhead.NoticeDue, C.Notice);

        QStringList Notices;
        // Notices are gathered in a list so the test can check their count independently of the
        // NoticeDue flag.
        const std::int64_t V = GetVideoSizeKB(In, [&](const QString& T) { Notices << T; });
        EXPECT_EQ(V, C.VideoKB);
        // The notice comes exactly when the overhead is counted under OpenDML <= 2048 MB.
        EXPECT_EQ(Notices.size(), C.Notice && In.Overhead.CalcOverhead ? 1 : 0);
        const int T = In.Seconds;
        EXPECT_EQ(VideoText(V, T, false), C.Video);
        // In kB mode the text is the size in kB itself, with no division by the running time.
        EXPECT_EQ(VideoText(V, T, true), QString::number(C.VideoKB));
    }
}

TEST(Bitrate, NoticeTextAndMoment) {
    BitrateInput In = Example();
    In.Overhead.StandardAvi = false;
    QStringList Notices;
    const NoticeHook Record = [&](const QString& T) { Notices << T; };

    GetVideoSizeKB(In, Record);
    GetVideoSizeKB(In, Record);
    // The OpenDML notice is a side effect of computing the overhead, so every call to
    // GetVideoSizeKB raises it again.
    ASSERT_EQ(Notices.size(), 2); // every computation, not once
    EXPECT_EQ(Notices[0], QStringLiteral("Actually, there is no need to enable OpenDML indexes "
                                         "for files <= 2GB.\rThis option will be ignored."));

    // Before the chunk count fails...
    Notices.clear();
    // The notice is raised while the overhead is computed, which happens before the interval text
    // is converted. An unreadable interval therefore still yields one notice before EConvertError.
    In.Overhead.Interval = "abc";
    EXPECT_THROW(GetVideoSizeKB(In, Record), EConvertError);
    EXPECT_EQ(Notices.size(), 1);
    // ...but after the audio bitrate, which is read from its field before
    // the computation starts.
    EXPECT_THROW(ReadAudioField(QString(), false), EConvertError);
    EXPECT_EQ(ReadAudioField(QStringLiteral("100.5"), true), 100.5);
}

TEST(Bitrate, BitsPerPixelAndLamp) {
    const BitrateInput In = Example();
    const std::int64_t V = GetVideoSizeKB(In);
    // Bits per pixel = kB x 8192 / (seconds x rate x width x height): 624072 x 8192 / (135000 x
    // 640 x 272) = 0.217541.
    const double Bpp = GetBitsPerPixel(V, 5400, In.FrameRate, 640, 272);
    EXPECT_NEAR(Bpp, 0.217541, 1e-6);
    EXPECT_EQ(BppText(Bpp), "0.218");
    EXPECT_EQ(GetBppLamp(Bpp), Lamp::Yellow);

    // No resolution, or no running time: no figure, the unlit lamp.
    const Fraction Pal(25, 1);
    // NoValue for either side or a zero duration gives NoValue instead of a figure.
    EXPECT_EQ(GetBitsPerPixel(V, 5400, Pal, NoValue, 272), NoValue);
    EXPECT_EQ(GetBitsPerPixel(V, 5400, Pal, 640, NoValue), NoValue);
    EXPECT_EQ(GetBitsPerPixel(V, 0, Pal, 640, 272), NoValue);

    // The one computation gives the same figures in the same order.
    const BitrateResult Result = ComputeBitrate(In, 640, 272);
    EXPECT_EQ(Result.VideoKB, V);
    EXPECT_EQ(Result.OverheadKB, 6328);
    EXPECT_EQ(Result.Frames, 135000);
    EXPECT_EQ(Result.BitsPerPixel, Bpp);
    EXPECT_EQ(BppText(NoValue), "n/a");
    EXPECT_EQ(GetBppLamp(NoValue), Lamp::None);

    // Lamp thresholds: 0.25 and above is green, 0.15 up to just below 0.25 is yellow, and anything
    // lower, including zero and negative figures, is red.
    const struct {
        double Bpp;
        Lamp Expected;
    } Lamps[] = {{0.25, Lamp::Green},  {1.5, Lamp::Green},  {0.2499, Lamp::Yellow},
                 {0.15, Lamp::Yellow}, {0.1499, Lamp::Red}, {0, Lamp::Red},
                 {-0.3, Lamp::Red}};
    for (const auto& L : Lamps)
        EXPECT_EQ(GetBppLamp(L.Bpp), L.Expected) << L.Bpp;
}

TEST(Bitrate, ZeroDuration) {
    BitrateInput In = Example();
    In.Seconds = 0;
    In.Overhead.StandardAvi = false;
    int Notices = 0;
    // The overhead (and its notice) is still computed first.
    const std::int64_t V = GetVideoSizeKB(In, [&](const QString&) { ++Notices; });
    // With zero seconds there are no frames, no chunks, no overhead and no audio, so the whole 700
    // x 1024 kB goes to video.
    EXPECT_EQ(V, 716800);
    EXPECT_EQ(Notices, 1);
    EXPECT_EQ(VideoText(V, 0, false), "n/a");
    EXPECT_EQ(VideoText(V, 0, true), "n/a");
    EXPECT_EQ(GetBitsPerPixel(V, 0, In.FrameRate, 640, 272), NoValue);
}

// The field is read as h mm ss. Spaces count as zeros, short text is padded on the right ("123" is
// 1:23:00), and only the first five characters are read. Minutes and seconds above 59 are taken as
// they stand, so "09999" = 99 x 60 + 99 = 6039.
TEST(Bitrate, DurationDigits) {
    const struct {
        const char* Digits;
        int Seconds;
    } Reads[] = {{"13000", 5400}, {"09999", 6039}, {"99999", 38439}, {"00000", 0},
                 {"     ", 0},    {"1 3  ", 3780}, {"123", 4980},    {"130005", 5400}};
    for (const auto& R : Reads)
        EXPECT_EQ(GetDurationSeconds(QLatin1String(R.Digits)), R.Seconds) << R.Digits;

    const struct {
        int Seconds;
        const char* Digits;
    } Writes[] = {{5400, "13000"}, {3725, "10205"}, {0, "00000"}, {38439, "104039"}};
    // Hours above 9 take two digits, so 38439 s is written as the six characters "104039". Those
    // read back as 10:40:03 instead of 38439 s.
    for (const auto& W : Writes)
        EXPECT_EQ(DurationDigits(W.Seconds), QLatin1String(W.Digits)) << W.Seconds;
}

// Each bad input must raise a KadrelError carrying the system message of the failing conversion or
// floating point operation.
TEST(Bitrate, BadInputRaisesTheSystemMessages) {
    const auto Frames = [](const char* Interval) {
        return [Interval](BitrateInput& In) { In.Overhead.Interval = QLatin1String(Interval); };
    };
    const auto Ms = [](const char* Interval) {
        return [Interval](BitrateInput& In) {
            In.Overhead.Interval = QLatin1String(Interval);
            In.Overhead.IntervalInFrames = false;
        };
    };
    const struct {
        const char* Name;
        std::function<void(BitrateInput&)> Change;
        QString Message;
    } Cases[] = {
        {"fractional interleave in frames", Frames("1.5"), "'1.5' is not a valid integer value"},
        {"interleave 0 frames", Frames("0"), "Floating point division by zero"},
        {"interleave 0 ms", Ms("0"), "Floating point division by zero"},
        {"interleave 0 ms, no duration",
         [](BitrateInput& In) {
             // A zero ms interval with zero duration is 0 / 0, an invalid operation rather than a
             // division by zero.
             In.Overhead.Interval = "0";
             In.Overhead.IntervalInFrames = false;
             In.Seconds = 0;
         },
         "Invalid floating point operation"},
        {"interleave beyond any count", Ms("1e-300"), "Invalid floating point operation"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        BitrateInput In = Example();
        C.Change(In);
        try {
            GetVideoSizeKB(In);
            ADD_FAILURE() << "no error";
        } catch (const KadrelError& E) {
            EXPECT_EQ(E.message(), C.Message);
        }
    }

    // The bits-per-pixel step: frame rate 0 and a zero frame side.
    const auto Message = [](const std::function<void()>& Step) {
        try {
            Step();
        } catch (const KadrelError& E) {
            return E.message();
        }
        return QStringLiteral("no error");
    };
    // A default Fraction is frame rate 0: a nonzero size divided by zero pixels per second is a
    // division by zero, while a zero size gives 0 / 0.
    EXPECT_EQ(Message([] { GetBitsPerPixel(624072, 5400, Fraction(), 640, 272); }),
              "Floating point division by zero");
    EXPECT_EQ(Message([] { GetBitsPerPixel(0, 5400, Fraction(), 640, 272); }),
              "Invalid floating point operation");
    EXPECT_EQ(Message([] { GetBitsPerPixel(624072, 5400, Fraction(25, 1), 0, 272); }),
              "Floating point division by zero");
    // The audio field's strict reading, the first conversion of a computation.
    EXPECT_EQ(Message([] { ReadAudioField(QString(), false); }), "'' is not a valid integer value");
    EXPECT_EQ(Message([] { ReadAudioField(QStringLiteral("128.5"), false); }),
              "'128.5' is not a valid integer value");
}

} // namespace
