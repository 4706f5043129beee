// Broadcast recordings as the source probe and the duration scan see them:
// the running time ffprobe gives, across a wrap of the clock too, and a
// multiplex's programs with their service names and running times.

#include "source/source_probe.h"
#include "video/mpeg2_decoder.h"
#include "video/video_duration.h"

#include "qt_printers.h"
#include "test_video.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A recording at a constant bitrate, so the duration scan's last 100000
// bytes hold the last fraction of a second.
TTestVideoSpec Recording(TTestFrameRate Rate, int Seconds) {
    return {.Width = 176,
            .Height = 144,
            .FrameRate = Rate,
            .Frames = int(std::lround(Seconds * TestFrameRateValue(Rate))),
            .Gop = TTestGop::Open,
            .BitRateKbit = 3000,
            .Container = TTestContainer::Transport};
}

// The running time ffprobe reads from a file's time stamps, in seconds.
double FfprobeSeconds(const QString& Path) {
    QProcess Probe;
    Probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), Path});
    if (!Probe.waitForFinished(-1) || Probe.exitCode() != 0)
        return -1;
    return Probe.readAllStandardOutput().trimmed().toDouble();
}

class TransportProbe : public testing::Test {
protected:
    QString Make(const char* Name, const TTestVideoSpec& Spec) {
        const QString Path = Dir.filePath(QLatin1String(Name));
        WriteTestVideo(Path, Spec);
        return Path;
    }
    QTemporaryDir Dir;
};

} // namespace

// DVB's 25 f/s with its sound, ATSC's 29.97 in M2TS packets, and 59.94 f/s
// whose 33-bit clock wraps in its middle: ffprobe's whole seconds. The scan
// counts to the first frame it finds 100000 bytes before the end, here
// within the last 0.3 s; ffprobe to the end of the last frame.
TEST_F(TransportProbe, TheRunningTimeIsFfprobes) {
    TTestVideoSpec Dvb = Recording(TTestFrameRate::Fps25, 12);
    Dvb.WithAudio = true;
    TTestVideoSpec Atsc = Recording(TTestFrameRate::Fps29_97, 9);
    Atsc.M2ts = true;
    TTestVideoSpec Wrapping = Recording(TTestFrameRate::Fps59_94, 10);
    Wrapping.FirstTimeStamp = (int64_t{1} << 33) - 5 * 90000;
    for (const auto& [Name, Spec] : {std::pair{"dvb.ts", Dvb}, std::pair{"atsc.m2ts", Atsc},
                                     std::pair{"wrapping.ts", Wrapping}}) {
        const QString Path = Make(Name, Spec);
        const double Probed = FfprobeSeconds(Path);
        const DurationScan Scan = ScanVideoDuration(Path);
        EXPECT_FALSE(Scan.CorruptTimeStamps) << Name;
        EXPECT_NEAR(Scan.Seconds, Probed, 0.35) << Name;
        EXPECT_EQ(WholeSeconds(Scan.Seconds), std::lround(Probed)) << Name;
    }
}

// A multiplex: an HD service in H.264 first, then two in MPEG-2. The first
// MPEG-2 one opens by default; every one is listed with its name, those in
// MPEG-2 with their running time and frames.
TEST_F(TransportProbe, AMultiplexListsItsProgramsAndOpensTheOneAskedFor) {
    TTestVideoSpec Spec = Recording(TTestFrameRate::Fps25, 4);
    Spec.Programs = {
        {.Number = 10, .Service = QStringLiteral("Kadrel HD"), .Codec = TTestCodec::H264},
        {.Number = 11, .Service = QStringLiteral("Kadrel One")},
        {.Number = 12, .Service = QStringLiteral("Kadrel Two"), .FirstCode = 501}};
    const QString Path = Make("multiplex.ts", Spec);
    const SourceInfo Default = ProbeSource(Path, SourceKind::TransportStream);
    EXPECT_EQ(Default.Title, 11);
    ASSERT_EQ(Default.Titles.size(), 3);
    const struct {
        int Number;
        const char* Name;
        bool Timed;
    } Expected[] = {{10, "Kadrel HD", false}, {11, "Kadrel One", true}, {12, "Kadrel Two", true}};
    for (int I = 0; I < 3; ++I) {
        const TitleInfo& Title = Default.Titles[I];
        EXPECT_EQ(Title.Number, Expected[I].Number);
        EXPECT_EQ(Title.Name, QLatin1String(Expected[I].Name));
        if (Expected[I].Timed) {
            EXPECT_NEAR(Title.Seconds, Default.Seconds, 1e-9) << I;
            EXPECT_EQ(Title.Frames, Default.Frames) << I;
            EXPECT_GT(Title.Frames, 80) << I;
        } else {
            EXPECT_EQ(Title.Seconds, 0.0);
            EXPECT_EQ(Title.Frames, 0);
        }
    }
    const SourceInfo Second = ProbeSource(Path, SourceKind::TransportStream, 12);
    EXPECT_EQ(Second.Title, 12);
    EXPECT_EQ(Second.FrameRate, Fraction(25, 1));
    EXPECT_EQ(Second.Titles.size(), 3);
    TMPEG2Decoder Decoder;
    Decoder.Open(Second);
    EXPECT_EQ(ReadFrameNumber(Decoder.GetFrame(), 176, 144, Spec), 501);
    try {
        ProbeSource(Path, SourceKind::TransportStream, 10);
        ADD_FAILURE() << "the H.264 program opened";
    } catch (const EMPEG2Error& Error) {
        EXPECT_TRUE(Error.message().contains(QLatin1String("H.264")))
            << Error.message().toStdString();
    }
    EXPECT_THROW(ProbeSource(Path, SourceKind::TransportStream, 7), EMPEG2Error);
}
