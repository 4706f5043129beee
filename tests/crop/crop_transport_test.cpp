#include "crop_window_fixture.h"

#include "core/source_info.h"

// Broadcast recordings (transport streams) in the crop window: they open
// through the MPEG-2 filter, hand their exact rate and running time to the
// main window, and a recording Kadrel cannot read says why.

namespace {

class TransportTest : public CropWindowTest {
protected:
    // An ATSC-shaped recording: 59.94 f/s, at a constant bitrate so the
    // duration scan lands within the last second.
    static TTestVideoSpec Atsc(int Seconds) {
        TTestVideoSpec Spec = Small(Seconds * 60000 / 1001);
        Spec.FrameRate = TTestFrameRate::Fps59_94;
        Spec.Container = TTestContainer::Transport;
        Spec.BitRateKbit = 3000;
        return Spec;
    }
    QString LastError() const { return Scripted.Errors.value(Scripted.Errors.size() - 1); }
};

} // namespace

TEST_F(TransportTest, ARecordingOpensThroughTheMpegFilterWithItsRateAndRunningTime) {
    TTestVideoSpec Spec = Atsc(10);
    for (const char* Name : {"recording.ts", "RECORDING.M2TS"}) {
        Spec.M2ts = QLatin1String(Name).endsWith(QLatin1String("M2TS"));
        MainForm().eDuration->setText(QStringLiteral("1:30:00"));
        Open(Video(QLatin1String(Name), Spec), MpegFilter);
        EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
        EXPECT_EQ(Kadrel_Main->session().Job().Source.Kind, SourceKind::TransportStream);
        EXPECT_EQ(Kadrel_Main->session().Job().Source.FrameRate, Fraction(60000, 1001));
        EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("59.94"));
        EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:10"));
        EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 1 | time: 0:00:00:000"));
        EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 1);
        Form().eFrame->setText(QStringLiteral("500"));
        QTest::mouseClick(Form().bGoTo, Qt::LeftButton);
        EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 500);
    }
}

// An HD service in H.264: the service beside it in MPEG-2 opens; a recording
// of the H.264 service alone ends in a message that names the codec, and the
// window keeps what it showed.
TEST_F(TransportTest, ARecordingInAnotherCodecSaysSoAndChangesNothing) {
    TTestVideoSpec Spec = Atsc(1);
    Spec.Programs = {{.Number = 1, .Service = QStringLiteral("HD"), .Codec = TTestCodec::H264},
                     {.Number = 2, .Service = QStringLiteral("SD"), .FirstCode = 501}};
    Open(Video(QStringLiteral("mixed.ts"), Spec), MpegFilter);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 501);

    Spec.Programs.removeLast();
    Open(Video(QStringLiteral("hd.ts"), Spec), MpegFilter);
    ASSERT_EQ(Scripted.Errors.size(), 1);
    EXPECT_EQ(LastError(), QStringLiteral("The video of program 1 (\"HD\") in \"hd.ts\" is H.264: "
                                          "Kadrel reads MPEG-2 video only"));
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 1 | time: 0:00:00:000"));
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 501);
}
