/*
 * Tests stepping through a 300-frame clip in the crop window with go-to, next frame and fast
 * forward. NavigationTest opens a generated open-GOP VOB at 25 or 29.97 f/s and keeps its spec in
 * Shown, so each check can read the frame code painted into a picture. Source reads that code from
 * the window's source picture and OnScreen reads it from the preview, so each test can check both.
 * The caption is compared as " frame: N | time: h:mm:ss:mmm", where the time is (N-1) frame
 * periods.
 */
#include "crop_window_fixture.h"

// Stepping through a video in the crop window: the caption, going to a
// frame, the next frame and five seconds on, and the picture on screen.

namespace {

class NavigationTest : public CropWindowTest {
protected:
    // 300 frames: twelve seconds at 25 f/s, ten at 29.97.
    static TTestVideoSpec Spec(TTestFrameRate Rate = TTestFrameRate::Fps25) {
        TTestVideoSpec S = Small(300);
        S.FrameRate = Rate;
        S.Gop = TTestGop::Open;
        return S;
    }
    // Stores the spec before opening, because Source and OnScreen decode frame codes against
    // Shown; the file name depends on the rate so the two clips stay apart.
    void OpenClip(TTestFrameRate Rate = TTestFrameRate::Fps25) {
        Shown = Spec(Rate);
        Open(Video(Rate == TTestFrameRate::Fps25 ? QStringLiteral("navigation-25.vob")
                                                 : QStringLiteral("navigation-29.97.vob"),
                   Shown),
             VobFilter);
        ASSERT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(" ").toStdString();
    }
    // Types the number into eFrame and clicks bGoTo, as a user would, so the edit's own parsing
    // and error reporting take part.
    void GoTo(const QString& Frame) {
        Form().eFrame->setText(Frame);
        QTest::mouseClick(Form().bGoTo, Qt::LeftButton);
    }
    // The frame code of the source picture and of what the preview shows.
    int Source() const { return ReadFrameNumber(Kadrel_Crop->Picture(), Shown); }
    int OnScreen() const { return ReadFrameNumber(Form().Preview->picture(), Shown); }
    static QString Caption(int Frame, const char* Time) {
        return QStringLiteral(" frame: %1 | time: %2").arg(Frame).arg(QLatin1String(Time));
    }

    TTestVideoSpec Shown;
};

TEST_F(NavigationTest, OpeningShowsFrameOneAndEnablesTheNavigation) {
    OpenClip();
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(1, "0:00:00:000"));
    EXPECT_EQ(Source(), 1);
    EXPECT_EQ(OnScreen(), 1);
    for (QWidget* On : std::initializer_list<QWidget*>{Form().bReset, Form().bGoTo, Form().bFwd,
                                                       Form().bFastFwd, Form().eFrame})
        EXPECT_TRUE(On->isEnabled()) << On->objectName().toStdString();
    EXPECT_FALSE(Form().eResX->isEnabled());
    EXPECT_FALSE(Form().eResY->isEnabled());
    EXPECT_TRUE(Item("MenuFile", "iSaveBmp")->isEnabled());
    EXPECT_TRUE(Item("MenuFile", "iSavePng")->isEnabled());

    // Ctrl+K is expected to close the video: the picture falls back to the 240x180 placeholder and
    // every navigation control, plus the save item, turns off.
    QTest::keyClick(Kadrel_Crop, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(240, 180));
    for (QWidget* Off : std::initializer_list<QWidget*>{Form().bReset, Form().bGoTo, Form().bFwd,
                                                        Form().bFastFwd, Form().eFrame})
        EXPECT_FALSE(Off->isEnabled()) << Off->objectName().toStdString();
    EXPECT_FALSE(Item("MenuFile", "iSaveBmp")->isEnabled());
}

TEST_F(NavigationTest, GoToShowsThatFrameWithItsTime) {
    OpenClip();
    GoTo(QStringLiteral("100"));
    // At 25 f/s frame 100 starts 99 / 25 = 3.96 s in, hence 0:00:03:960.
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(100, "0:00:03:960"));
    EXPECT_EQ(Source(), 100);
    EXPECT_EQ(OnScreen(), 100);
    // Also backwards, also to the frame on screen, and to the last one.
    for (const int Frame : {37, 37, 2, 1, 13, 299, 300, 250}) {
        GoTo(QString::number(Frame));
        EXPECT_EQ(Source(), Frame);
        EXPECT_EQ(Kadrel_Crop->windowTitle().section(QLatin1Char('|'), 0, 0),
                  QStringLiteral(" frame: %1 ").arg(Frame));
    }
    EXPECT_EQ(Scripted.Beeps, 0);
}

TEST_F(NavigationTest, GoToAtNtscRateCountsTimeIn29_97) {
    OpenClip(TTestFrameRate::Fps29_97);
    GoTo(QStringLiteral("100"));
    // At 30000/1001 f/s, 99 frames last 99 x 1001 / 30000 = 3.3033 s, shown truncated as 303 ms.
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(100, "0:00:03:303"));
    EXPECT_EQ(Source(), 100);
}

TEST_F(NavigationTest, FramesBelowOneGoToTheFirst) {
    OpenClip();
    // Each pass first goes to 50 so that the clamp to frame 1 is a real move; the edit is expected
    // to be rewritten to "1".
    for (const char* Frame : {"0", "-5"}) {
        GoTo(QStringLiteral("50"));
        GoTo(QLatin1String(Frame));
        EXPECT_EQ(Form().eFrame->text(), QStringLiteral("1")) << Frame;
        EXPECT_EQ(Source(), 1) << Frame;
        EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(1, "0:00:00:000"));
    }
}

TEST_F(NavigationTest, FastForwardJumpsFiveSeconds) {
    OpenClip();
    QTest::mouseClick(Form().bFastFwd, Qt::LeftButton);
    // Five seconds at 25 f/s is 125 frames: 1 + 125 = 126, then 251 after the keypad Ctrl+*
    // shortcut.
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(126, "0:00:05:000"));
    EXPECT_EQ(Source(), 126);
    QTest::keyClick(Kadrel_Crop, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(251, "0:00:10:000"));
    EXPECT_EQ(OnScreen(), 251);
    EXPECT_EQ(Form().eFrame->text(), QStringLiteral("100"));
}

TEST_F(NavigationTest, NextFrameStepsOneAndBeepsAtTheEnd) {
    OpenClip();
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    EXPECT_EQ(Source(), 2);
    // Ctrl with keypad / is the keyboard path for next frame.
    QTest::keyClick(Kadrel_Crop, Qt::Key_Slash, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(OnScreen(), 3);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(3, "0:00:00:080"));

    GoTo(QStringLiteral("300"));
    ASSERT_EQ(Source(), 300);
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    // Next frame on the last frame only beeps. The second click below and the go-to 5000 each add
    // one beep, which gives the total of 3.
    EXPECT_EQ(Scripted.Beeps, 1);
    // The picture stays, and so does the position the caption gives.
    EXPECT_EQ(Source(), 300);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(300, "0:00:11:960"));
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(300, "0:00:11:960"));
    // Past the end by a go-to as well.
    GoTo(QStringLiteral("5000"));
    EXPECT_EQ(Scripted.Beeps, 3);
    EXPECT_EQ(Source(), 300);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption(300, "0:00:11:960"));
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(NavigationTest, AFrameNumberThatIsNoNumberLeavesThePictureAlone) {
    OpenClip();
    GoTo(QStringLiteral("40"));
    // The letter O in "4O" makes the text unparsable. The error names the text, and both the
    // picture and the decoder position stay at 40, which the step to 41 proves.
    GoTo(QStringLiteral("4O"));
    EXPECT_EQ(Scripted.Errors, QStringList{"'4O' is not a valid integer value"});
    EXPECT_EQ(Source(), 40);
    EXPECT_EQ(Kadrel_Crop->windowTitle().section(QLatin1Char('|'), 0, 0),
              QStringLiteral(" frame: 40 "));
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    EXPECT_EQ(Source(), 41) << "the decoder stayed where it was";
}

TEST_F(NavigationTest, TheFrameEditTakesUpperCaseAndEnterGoesToTheFrame) {
    OpenClip();
    // The "g" key is expected to put focus in eFrame. The edit upper-cases what is typed, so "x"
    // reads back as "X".
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("g"));
    EXPECT_TRUE(Form().eFrame->hasFocus());
    Form().eFrame->selectAll();
    QTest::keyClicks(Form().eFrame, QStringLiteral("x"));
    EXPECT_EQ(Form().eFrame->text(), QStringLiteral("X"));
    Form().eFrame->selectAll();
    QTest::keyClicks(Form().eFrame, QStringLiteral("77"));
    QTest::keyClick(Form().eFrame, Qt::Key_Return);
    EXPECT_EQ(Source(), 77);
    EXPECT_EQ(Form().eFrame->text(), QStringLiteral("77"));
    // Return in the edit performs the go-to and must not close the window; keypad Enter on the
    // same frame must keep frame 77.
    EXPECT_TRUE(Kadrel_Crop->isVisible());
    QTest::keyClick(Form().eFrame, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Source(), 77);
    EXPECT_EQ(Kadrel_Crop->windowTitle().section(QLatin1Char('|'), 0, 0),
              QStringLiteral(" frame: 77 "));
}

// The margins stay drawn over every new frame.
TEST_F(NavigationTest, EveryNewFrameKeepsTheRedMargins) {
    // A left margin of 4 is painted red into column 3 of the preview only. The source picture
    // stays unmarked, and the red must be redrawn after each frame change.
    OpenClip();
    Type(Form().eX1, QStringLiteral("4"));
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    GoTo(QStringLiteral("20"));
    EXPECT_EQ(Form().Preview->picture().pixel(3, 70), qRgb(255, 0, 0));
    EXPECT_NE(Kadrel_Crop->Picture().pixel(3, 70), qRgb(255, 0, 0));
}

} // namespace
