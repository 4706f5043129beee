#include "crop_window_fixture.h"

#include "crop/screenshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>

// What the crop window leaves behind after a change: captions, refused
// values, and the edits that step like spin boxes.

namespace {

using LeftoverTest = CropWindowTest;

QString Shot(const QString& Path, int Width, int Height) {
    QImage Picture(Width, Height, QImage::Format_RGB888);
    Picture.fill(QColor(30, 60, 90));
    SavePngFile(Picture, Path);
    return Path;
}

} // namespace

// Zoomed back to half size, the picture fits again and the warning goes;
// the whole window stays in the screen's work area throughout.
TEST_F(LeftoverTest, TheMonitorWarningGoesWhenThePictureFitsAgain) {
    const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
    const QString Path =
        Shot(Files.filePath(QStringLiteral("big.png")), Work.width() + 400, Work.height() + 300);
    Open(Path, ScreenshotFilter);
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("+"));
    ASSERT_EQ(Kadrel_Crop->windowTitle(),
              QStringLiteral("Warning: monitor resolution too low, cannot display full size"));
    EXPECT_TRUE(Work.contains(Kadrel_Crop->frameGeometry())) << "Ok and Cancel stay on screen";
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("-"));
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" big.png"));
}

// Up and Down and the wheel step a margin by one, as its buttons do; a
// digit typed over "0" replaces it.
TEST_F(LeftoverTest, MarginsStepLikeSpinBoxes) {
    TypeResolution(720, 576);
    QLineEdit* Top = Form().eY1;
    Top->setFocus();
    QTest::keyClick(Top, Qt::Key_Up);
    QTest::keyClick(Top, Qt::Key_Up);
    QTest::keyClick(Top, Qt::Key_Down);
    EXPECT_EQ(Top->text(), QStringLiteral("1"));
    QWheelEvent Wheel(QPointF(5, 5), Top->mapToGlobal(QPointF(5, 5)), {}, {0, 120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Top, &Wheel);
    EXPECT_EQ(Top->text(), QStringLiteral("2"));
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.34"));

    QLineEdit* Left = Form().eX1;
    Left->setFocus();
    Left->setCursorPosition(1);
    QTest::keyClicks(Left, QStringLiteral("48"));
    EXPECT_EQ(Left->text(), QStringLiteral("48"));
}

// "All files" opens what the content says, whatever the name.
TEST_F(LeftoverTest, AllFilesOpensByContent) {
    const QString Picture = Shot(Files.filePath(QStringLiteral("frame.dat")), 64, 48);
    Open(Picture, 5);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(64, 48));
    Open(PutFile("notes.dat", "just text"), 5);
    EXPECT_TRUE(LastError().contains(QLatin1String("no file Kadrel can open")))
        << LastError().toStdString();
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(64, 48)) << "nothing else happens";
}
