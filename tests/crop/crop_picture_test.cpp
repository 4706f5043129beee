#include "crop_window_fixture.h"

#include "crop/screenshot.h"
#include "source/picture_file.h"

#include <QGuiApplication>
#include <QScreen>

// The crop window's picture: the zoom levels and the window laid out around
// them, Autocrop, and the screenshots of the file popup.

namespace {

class PictureTest : public CropWindowTest {
protected:
    static TTestVideoSpec Sized(int Width, int Height) {
        TTestVideoSpec Spec = Small(3);
        Spec.Width = Width;
        Spec.Height = Height;
        return Spec;
    }
    void OpenSized(int Width, int Height) {
        Open(Video(QStringLiteral("%1x%2.vob").arg(Width).arg(Height), Sized(Width, Height)),
             VobFilter);
        ASSERT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(" ").toStdString();
    }
    QString Screenshot(int Width, int Height) {
        QImage Shot(Width, Height, QImage::Format_RGB888);
        Shot.fill(QColor(30, 60, 90));
        const QString Path =
            Files.filePath(QStringLiteral("shot-%1x%2.png").arg(Width).arg(Height));
        SavePngFile(Shot, Path);
        return Path;
    }
    // Saves through the popup item, the dialog answering Name.
    void Save(const char* ItemName, const QString& Name) {
        Scripted.FileDialogAnswers.push_back({true, Name, 1});
        ChooseFile(ItemName);
    }
    static bool HasRed(const QImage& Picture) {
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = 0; X < Picture.width(); ++X)
                if (Picture.pixel(X, Y) == qRgb(255, 0, 0))
                    return true;
        return false;
    }
    // Where the window's top-left corner belongs when centred on the work area.
    static QPoint Centred() {
        const QSize Work = QGuiApplication::primaryScreen()->availableGeometry().size();
        const QSize Outer = Kadrel_Crop->frameGeometry().size();
        return {qMax(0, (Work.width() - Outer.width()) / 2),
                qMax(0, (Work.height() - Outer.height()) / 2)};
    }
};

TEST_F(PictureTest, APalVideoShowsAtHalfSizeAndTheWindowGrowsAroundIt) {
    OpenSized(720, 576);
    EXPECT_EQ(Form().Preview->size(), QSize(360, 288));
    EXPECT_EQ(Kadrel_Crop->size(), QSize(430 + 120, 254 + 108));
    EXPECT_EQ(Form().Bevel->geometry(), QRect(3, 3, 242 + 120, 182 + 108));
    EXPECT_EQ(Form().BtnPanel->geometry(), QRect(3 + (362 - 241) / 2, 187 + 108, 241, 62));
    EXPECT_EQ(Form().PropPanel->pos(), QPoint(248 + 120, 4));
    EXPECT_EQ(Form().bOk->pos(), QPoint(260 + 120, 224 + 108));
    EXPECT_EQ(Form().bCancel->pos(), QPoint(342 + 120, 224 + 108));
    EXPECT_EQ(Kadrel_Crop->pos(), Centred());
    EXPECT_EQ(Form().eResX->text(), QStringLiteral("720"));
    EXPECT_EQ(Form().eResY->text(), QStringLiteral("576"));
    EXPECT_TRUE(Form().bZoomIn->isEnabled());
    EXPECT_FALSE(Form().bZoomOut->isEnabled());

    // "+" and "-" toggle the zoom; the window follows the picture.
    const QSize Before = Kadrel_Crop->size();
    QTest::mouseClick(Form().bZoomIn, Qt::LeftButton);
    EXPECT_FALSE(Form().bZoomIn->isEnabled());
    EXPECT_TRUE(Form().bZoomOut->isEnabled());
    EXPECT_EQ(Form().Preview->size() - QSize(360, 288), Kadrel_Crop->size() - Before);
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("-"));
    EXPECT_EQ(Form().Preview->size(), QSize(360, 288));
    EXPECT_EQ(Kadrel_Crop->size(), Before);
    EXPECT_EQ(Form().bOk->pos(), QPoint(380, 332));
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("f"));
    EXPECT_TRUE(Form().bZoomOut->isEnabled());
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("f"));
    EXPECT_TRUE(Form().bZoomIn->isEnabled());
    EXPECT_EQ(Kadrel_Crop->size(), Before);

    // Close: the placeholder at its designed size, the window as designed.
    QTest::mouseClick(Form().bReset, Qt::LeftButton);
    EXPECT_EQ(Kadrel_Crop->size(), QSize(430, 254));
    EXPECT_EQ(Form().Preview->geometry(), QRect(4, 4, 240, 180));
    EXPECT_EQ(Form().BtnPanel->pos(), QPoint(3 + (242 - 241) / 2, 187));
    EXPECT_FALSE(Form().bZoomIn->isEnabled());
    EXPECT_FALSE(Form().bZoomOut->isEnabled());
}

TEST_F(PictureTest, SmallPicturesShowWholeOrScaledUpWithoutZoom) {
    OpenSized(352, 288);
    EXPECT_EQ(Form().Preview->size(), QSize(352, 288));
    EXPECT_FALSE(Form().bZoomIn->isEnabled());
    EXPECT_FALSE(Form().bZoomOut->isEnabled());
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("+f"));
    EXPECT_EQ(Form().Preview->size(), QSize(352, 288));

    Open(Screenshot(200, 100), ScreenshotFilter);
    EXPECT_EQ(Form().Preview->size(), QSize(360, 180));
    EXPECT_EQ(Form().eResX->text(), QStringLiteral("200"));
    Open(Screenshot(300, 100), ScreenshotFilter);
    EXPECT_EQ(Form().Preview->size(), QSize(540, 180));
    EXPECT_EQ(Kadrel_Crop->size(), QSize(430 + 300, 254));
}

// Larger than the desktop: the window gets what the screen leaves and says so.
TEST_F(PictureTest, APictureLargerThanTheScreenShowsTheWarning) {
    const QRect Desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    Open(Screenshot(2 * Desktop.width() + 400, 2 * Desktop.height() + 400), ScreenshotFilter);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" shot-%1x%2.png")
                                              .arg(2 * Desktop.width() + 400)
                                              .arg(2 * Desktop.height() + 400))
        << "the file name is written after the layout";
    QTest::keyClicks(Kadrel_Crop, QStringLiteral("+"));
    EXPECT_EQ(Kadrel_Crop->windowTitle(),
              QStringLiteral("Warning: monitor resolution too low, cannot display full size"));
    EXPECT_LE(Kadrel_Crop->frameGeometry().width(), Desktop.width());
    EXPECT_LE(Kadrel_Crop->frameGeometry().height(), Desktop.height());
    // The controls moved by the change obtained.
    const QSize Grown = Kadrel_Crop->size() - QSize(430, 254);
    EXPECT_EQ(Form().Preview->size(), QSize(240, 180) + Grown);
    EXPECT_EQ(Form().bCancel->pos(), QPoint(342, 224) + QPoint(Grown.width(), Grown.height()));
}

TEST_F(PictureTest, AutocropFindsTheBarsOfALetterboxedStream) {
    TTestVideoSpec Spec = Sized(352, 288);
    Spec.Aspect = TTestAspect::Ratio16x9;
    Spec.BarTop = 36;
    Spec.BarBottom = 40;
    Open(Video(QStringLiteral("letterbox.vob"), Spec), VobFilter);
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("16"));
    Type(Form().eX1, QStringLiteral("6"));
    ChooseFile("iAutoCrop");
    EXPECT_EQ(Margins(), (QStringList{"6", "0", "36", "40"}));
    // 16/9 x 288 / 352 x 346 / 212: the ratio of the picture inside the bars.
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("2.37"));
    EXPECT_TRUE(Item("MenuFile", "iCropReset")->isEnabled());
}

// Autocrop film looks over the whole video on four sides, sets the margins as typing would
// (the shrinking one of a pair first, so nothing is clamped), tells what it based them on and
// leaves the frame on show the current one.
TEST_F(PictureTest, AutocropFilmSetsFourMarginsAndKeepsTheFrameOnShow) {
    TTestVideoSpec Spec = Sized(352, 288);
    Spec.Frames = 100;
    Spec.Noise = 16;
    Spec.BarTop = 32;
    Spec.BarBottom = 36;
    Spec.BarLeft = 24;
    Spec.BarRight = 28;
    Open(Video(QStringLiteral("windowbox.vob"), Spec), VobFilter);
    Type(Form().eFrame, QStringLiteral("40"));
    QTest::mouseClick(Form().bGoTo, Qt::LeftButton);
    const QString Title = Kadrel_Crop->windowTitle();
    Type(Form().eX2, QStringLiteral("340"));
    // Cancelled in its progress dialog, it changes nothing.
    Scripted.CancelAtStep = 5;
    Scripted.Progresses.clear();
    ChooseFile("iAutoCropFilm");
    ASSERT_EQ(Scripted.Progresses.size(), 1u);
    EXPECT_EQ(Scripted.Progresses[0].LastTotal, 20);
    EXPECT_EQ(Margins(), (QStringList{"0", "340", "0", "0"}));
    EXPECT_TRUE(Scripted.Messages.empty());
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 40);
    Scripted.CancelAtStep = -1;
    Scripted.Beeps = 0;
    ChooseFile("iAutoCropFilm");
    EXPECT_EQ(Scripted.Errors, QStringList());
    EXPECT_EQ(Margins(), (QStringList{"24", "28", "32", "36"}));
    EXPECT_EQ(Scripted.Beeps, 0);
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Information);
    EXPECT_TRUE(Scripted.Messages[0].Text.startsWith(
        QStringLiteral("Margins left 24, right 28, top 32, bottom 36: on each side the bar most "
                       "of the 20 of 20 frames")))
        << Scripted.Messages[0].Text.toStdString();
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Title);
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 40);
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 41);
}

// Where frames disagree with the proposal (here those with bars, in a film whose picture opens
// up to the full frame in one scene), the message names them and offers to go to the first:
// declined, the frame on show stays; accepted, the window shows that frame.
TEST_F(PictureTest, AutocropFilmOffersToGoToAFrameThatDisagrees) {
    TTestVideoSpec Spec = Sized(352, 288);
    Spec.Frames = 100;
    Spec.Noise = 16;
    Spec.BarTop = Spec.BarBottom = 48;
    Spec.Scenes = {{50, 80, TTestLook::FullFrame}};
    Open(Video(QStringLiteral("opens-up.vob"), Spec), VobFilter);
    for (const MessageAnswer Answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        Scripted.Messages.clear();
        Scripted.MessageAnswers = {Answer};
        ChooseFile("iAutoCropFilm");
        EXPECT_EQ(Margins(), (QStringList{"0", "0", "0", "0"}));
        ASSERT_EQ(Scripted.Messages.size(), 1u);
        EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Confirmation);
        const QString& Text = Scripted.Messages[0].Text;
        // The first frame looked at: the middle of the first of 20 stretches of 90 frames.
        EXPECT_TRUE(Text.contains(QStringLiteral("Frames that disagree: 8, 12, 17, ")))
            << Text.toStdString();
        EXPECT_TRUE(Text.endsWith(QStringLiteral("\n\nGo to frame 8, the first that disagrees?")))
            << Text.toStdString();
    }
    EXPECT_EQ(Form().eFrame->text(), QStringLiteral("8"));
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 8);
}

// The placeholder's rows hold many shades: no bar.
TEST_F(PictureTest, AutocropFindsNoBarInThePlaceholder) {
    Type(Form().eY1, QStringLiteral("9"));
    ChooseFile("iAutoCrop");
    EXPECT_EQ(Margins(), (QStringList{"0", "0", "0", "0"}));
}

TEST_F(PictureTest, ScreenshotsHoldTheCleanFrameAtFullSize) {
    const QString Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Files.path()));
    OpenSized(720, 576);
    ASSERT_EQ(Form().Preview->size(), QSize(360, 288));
    for (QLineEdit* Edit : {Form().eX1, Form().eX2, Form().eY1, Form().eY2})
        Type(Edit, QStringLiteral("16"));
    PutFile(QStringLiteral("Screenshot1.bmp"), "taken");
    Save("iSaveBmp", Files.filePath(QStringLiteral("frame")));
    Save("iSavePng", Files.filePath(QStringLiteral("frame.png")));
    ASSERT_EQ(Scripted.FileDialogRequests.size(), 3u); // open, then the two saves
    const FileDialogRequest &Bmp = Scripted.FileDialogRequests[1],
                            &Png = Scripted.FileDialogRequests[2];
    // Proposed and counted beside the video, where the dialog opens.
    const QDir Beside = QFileInfo(Video(QStringLiteral("720x576.vob"), Sized(720, 576))).dir();
    EXPECT_EQ(Bmp.FileName, Beside.filePath(QStringLiteral("Screenshot0.bmp")));
    EXPECT_EQ(Bmp.Filters, QStringList{"Bitmap files (*.bmp)"});
    EXPECT_EQ(Png.FileName, Beside.filePath(QStringLiteral("Screenshot0.png")));
    EXPECT_EQ(Png.Filters, QStringList{"Portable network graphics files (*.png)"});
    QDir::setCurrent(Previous);

    for (const char* Name : {"frame.bmp", "frame.png"}) {
        const QImage Saved = LoadScreenshotFile(Files.filePath(QLatin1String(Name)));
        EXPECT_EQ(Saved.size(), QSize(720, 576)) << Name;
        EXPECT_FALSE(HasRed(Saved)) << Name;
        EXPECT_EQ(Saved, Kadrel_Crop->Picture()) << Name;
        EXPECT_EQ(ReadFrameNumber(Saved, Sized(720, 576)), 1) << Name;
    }
    // The saved files open again as screenshots.
    Open(Files.filePath(QStringLiteral("frame.bmp")), ScreenshotFilter);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame.bmp"));
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(" ").toStdString();
}

TEST_F(PictureTest, ACancelledOrRefusedSaveChangesNothing) {
    OpenSized(352, 288);
    ChooseFile("iSavePng"); // the dialog is cancelled
    EXPECT_TRUE(Scripted.Errors.isEmpty());
    const QString NotAFolder = PutFile(QStringLiteral("plain"), "x");
    const QString Caption = Kadrel_Crop->windowTitle();
    for (const char* ItemName : {"iSaveBmp", "iSavePng"}) {
        Save(ItemName, NotAFolder + QStringLiteral("/shot.bmp"));
        ASSERT_EQ(Scripted.Errors.size(), 1);
        EXPECT_TRUE(Scripted.Errors[0].contains(NotAFolder)) << Scripted.Errors[0].toStdString();
        Scripted.Errors.clear();
    }
    // A folder's name as the file to write.
    const QString Folder = Files.filePath(QStringLiteral("folder.bmp"));
    ASSERT_TRUE(QDir().mkdir(Folder));
    Save("iSaveBmp", Folder);
    EXPECT_EQ(Scripted.Errors.size(), 1);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), Caption);
    EXPECT_TRUE(QFileInfo(Folder).isDir());
}

// With no video there is no frame to save; Autocrop is always there.
TEST_F(PictureTest, TheSaveItemsAndAutocropFilmNeedAVideo) {
    EXPECT_FALSE(Item("MenuFile", "iSaveBmp")->isEnabled());
    EXPECT_FALSE(Item("MenuFile", "iSavePng")->isEnabled());
    EXPECT_FALSE(Item("MenuFile", "iAutoCropFilm")->isEnabled());
    EXPECT_TRUE(Item("MenuFile", "iAutoCrop")->isEnabled());
    Open(Screenshot(320, 240), ScreenshotFilter);
    EXPECT_FALSE(Item("MenuFile", "iSaveBmp")->isEnabled());
    EXPECT_FALSE(Item("MenuFile", "iSavePng")->isEnabled());
    EXPECT_FALSE(Item("MenuFile", "iAutoCropFilm")->isEnabled());
    OpenSized(352, 288);
    EXPECT_TRUE(Item("MenuFile", "iSaveBmp")->isEnabled());
    EXPECT_TRUE(Item("MenuFile", "iAutoCropFilm")->isEnabled());
    QTest::mouseClick(Form().bReset, Qt::LeftButton);
    EXPECT_FALSE(Item("MenuFile", "iSavePng")->isEnabled());
    EXPECT_FALSE(Item("MenuFile", "iAutoCropFilm")->isEnabled());
}

} // namespace
