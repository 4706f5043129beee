#include "crop_window_fixture.h"

#include "crop/scan_choice.h"
#include "session/session.h"

#include <QProcess>

// The crop window shows how the open video was scanned and lets the user
// choose what the encode does with it; the session's job and the encode's
// frame rate follow the choice.

namespace {

class ScanChoiceTest : public CropWindowTest {
protected:
    // Four seconds of the ffmpeg tool's moving test picture at 23.976 f/s,
    // telecined to 29.97 f/s before coding: hard telecine.
    QString HardTelecined() {
        const QString File = Files.filePath(QStringLiteral("telecined.mpg"));
        QProcess Tool;
        Tool.start(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=320x240:d=4:r=24000/1001",
                    "-vf", "telecine", "-c:v", "mpeg2video", "-b:v", "3M", "-f", "vob", File});
        EXPECT_TRUE(Tool.waitForFinished(-1) && Tool.exitCode() == 0);
        return File;
    }
    static QString SoftTelecined() {
        return Video(QStringLiteral("pulldown.mpg"), {.Width = 176,
                                                      .Height = 144,
                                                      .FrameRate = TTestFrameRate::Fps23_976,
                                                      .Frames = 96,
                                                      .SoftTelecine = true});
    }
    static QStringList Choices() {
        QStringList Texts;
        for (int I = 0; I < Form().cScan->count(); ++I)
            Texts << Form().cScan->itemText(I);
        return Texts;
    }
    static void Choose(const QString& Text) {
        QComboBox* Choice = Form().cScan;
        const int Index = Choice->findText(Text);
        ASSERT_GE(Index, 0) << Text.toStdString();
        Choice->setCurrentIndex(Index);
        emit Choice->activated(Index);
    }
    static Session& Live() { return Kadrel_Main->session(); }
};

TEST_F(ScanChoiceTest, ShowsTheDetectedScanAndTheRateFollowsTheChoice) {
    const struct {
        QString File;
        const char* Caption;
        const char* Auto;
        Fraction AutoRate;
    } Cases[] = {
        {HardTelecined(), "Hard telecine", "Auto: inverse telecine", {24000, 1001}},
        {SoftTelecined(), "Soft telecine", "Auto: film rate", {24000, 1001}},
        {Video(QStringLiteral("progressive.mpg"), Small(12)), "Progressive", "Auto: none", {25, 1}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        Open(Case.File, MpegFilter);
        ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
        EXPECT_FALSE(Form().ScanPanel->isHidden());
        EXPECT_EQ(Form().lScanType->text(), QLatin1String(Case.Caption));
        EXPECT_EQ(Choices(), (QStringList{QLatin1String(Case.Auto), "None", "Deinterlace",
                                          "Inverse telecine", "Film rate"}));
        EXPECT_EQ(Form().cScan->currentIndex(), 0);
        EXPECT_EQ(Live().Bitrate().FrameRate, Case.AutoRate);
        EXPECT_EQ(Live().Job().Scan, ScanHandling::FromSource);
    }

    // Overriding the hard-telecined film: left as it is, it stays at 29.97;
    // matched back into film frames, 23.976 again.
    Open(Cases[0].File, MpegFilter);
    Choose(QStringLiteral("None"));
    EXPECT_EQ(Live().Job().Scan, ScanHandling::None);
    EXPECT_EQ(Live().Bitrate().FrameRate, Fraction(30000, 1001));
    EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("29.97"));
    Choose(QStringLiteral("Deinterlace"));
    EXPECT_EQ(Live().Job().Scan, ScanHandling::Deinterlace);
    EXPECT_EQ(Live().Bitrate().FrameRate, Fraction(30000, 1001));
    Choose(QStringLiteral("Inverse telecine"));
    EXPECT_EQ(Live().Bitrate().FrameRate, Fraction(24000, 1001));
    EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("23.976"));

    // Another source starts again from what its own scan calls for.
    Open(Cases[1].File, MpegFilter);
    EXPECT_EQ(Form().cScan->currentIndex(), 0);
    EXPECT_EQ(Live().Job().Scan, ScanHandling::FromSource);
}

// The row shows only while a video of known scan is open, and the window
// grows by it; Ok and Cancel stay below everything. A VOB opened on its own
// is not read whole, so its scan is not known.
TEST_F(ScanChoiceTest, TheRowComesAndGoesWithTheVideo) {
    const int Closed = Kadrel_Crop->height();
    EXPECT_TRUE(Form().ScanPanel->isHidden());
    Open(SoftTelecined(), MpegFilter);
    const QRect Row = Form().ScanPanel->geometry();
    EXPECT_LE(Row.bottom(), Form().BtnPanel->height());
    EXPECT_GE(Form().BtnPanel->y() + Row.y(), Form().Bevel->geometry().bottom());
    EXPECT_GT(Form().bOk->y(), Form().BtnPanel->y() + Row.bottom() - 30);
    EXPECT_LE(Form().bOk->geometry().bottom(), Kadrel_Crop->height());

    QTest::mouseClick(Form().bReset, Qt::LeftButton);
    EXPECT_TRUE(Form().ScanPanel->isHidden());
    EXPECT_EQ(Kadrel_Crop->height(), Closed);

    const QString Vob = Files.filePath(QStringLiteral("alone.vob"));
    ASSERT_TRUE(QFile::copy(SoftTelecined(), Vob));
    Open(Vob, VobFilter);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_TRUE(Form().ScanPanel->isHidden());
    EXPECT_EQ(Live().Job().Scan, ScanHandling::FromSource);
}

TEST(ScanChoices, AutoNamesWhatTheScanCallsFor) {
    const struct {
        ScanType Scan;
        const char* Caption;
        const char* Auto;
    } Cases[] = {
        {ScanType::Progressive, "Progressive", "Auto: none"},
        {ScanType::InterlacedTff, "Interlaced (top field first)", "Auto: deinterlace"},
        {ScanType::InterlacedBff, "Interlaced (bottom field first)", "Auto: deinterlace"},
        {ScanType::SoftTelecine, "Soft telecine", "Auto: film rate"},
        {ScanType::HardTelecine, "Hard telecine", "Auto: inverse telecine"},
        {ScanType::Mixed, "Mixed", "Auto: deinterlace"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(ScanTypeCaption(Case.Scan), QLatin1String(Case.Caption));
        const QList<ScanChoiceItem> Items = ScanChoices(Case.Scan);
        ASSERT_EQ(Items.size(), 5);
        EXPECT_EQ(Items[0].Text, QLatin1String(Case.Auto));
        EXPECT_EQ(Items[0].Handling, ScanHandling::FromSource);
    }
}

} // namespace
