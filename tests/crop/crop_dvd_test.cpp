#include "crop_window_fixture.h"

#include "dvd_test_disc.h"

#include "crop/screenshot.h"
#include "video/mpeg2_decoder.h"

#include <QComboBox>

// DVD folders and images in the crop window: opened through the folder button and the open
// dialog's filter, on the longest title, with its running time and frame rate handed to the
// main window; the title choice; stepping, Autocrop and screenshots on a title; an encrypted
// disc and a cancelled reading leave the window as it was.

namespace {

class DvdWindowTest : public CropWindowTest {
protected:
    static const TestDisc& Disc() { return TestDisc::Standard(); }
    QString LastError() const { return Scripted.Errors.value(Scripted.Errors.size() - 1); }
    bool ShowsPlaceholder() const { return Kadrel_Crop->Picture().size() == QSize(240, 180); }

    void OpenFolder(const QString& Folder) {
        Scripted.FolderAnswers.push_back(Folder);
        QTest::mouseClick(Form().bOpenDvd, Qt::LeftButton);
    }
    // Picks a title in the title choice as the user does.
    static void ChooseTitle(int Index) {
        Form().cTitle->setCurrentIndex(Index);
        emit Form().cTitle->activated(Index);
    }
    void GoTo(int Frame) {
        Form().eFrame->setText(QString::number(Frame));
        QTest::mouseClick(Form().bGoTo, Qt::LeftButton);
    }
    // The frame code of the picture on show, read as the frame of the standard disc's title 1
    // it should be (pieces of 75 and of 50 letterboxed frames).
    static int Code(int Frame) {
        const TTestDvdTitleSet Set = StandardTestDvd().Sets[0];
        const TTestDvdPiece& Piece = Set.Titles[0].Pieces[Frame <= 75 ? 0 : 1];
        return ReadFrameNumber(Kadrel_Crop->Picture(), TestDvdPieceSpec(Set, Piece));
    }
    QStringList Choices() const {
        QStringList Items;
        for (int I = 0; I < Form().cTitle->count(); ++I)
            Items << Form().cTitle->itemText(I);
        return Items;
    }
};

TEST_F(DvdWindowTest, AFolderOpensOnItsLongestTitleAndHandsItOver) {
    const int Height = Kadrel_Crop->height();
    OpenFolder(Disc().Folder);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(720, 576));
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 1 | time: 0:00:00:000"));
    EXPECT_EQ(Code(1), 1);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:05"));
    EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("25"));
    EXPECT_TRUE(Item("MenuAsp", "iAspAuto")->isChecked());
    EXPECT_TRUE(Kadrel_Main->session().ProjectPath().isEmpty());

    // The title choice, on the title on show, and the row it takes.
    EXPECT_TRUE(Form().cTitle->isVisible());
    EXPECT_EQ(Choices(), (QStringList{QString::fromUtf8("Title 1 \u2014 0:00:05, 3 chapters"),
                                      QString::fromUtf8("Title 2 \u2014 0:00:01, 1 chapter"),
                                      QString::fromUtf8("Title 3 \u2014 0:00:02, 2 chapters")}));
    EXPECT_EQ(Form().cTitle->currentIndex(), 0);
    EXPECT_GT(Kadrel_Crop->height(), Height);
    EXPECT_LE(Form().cTitle->geometry().bottom(), Form().BtnPanel->height());
    EXPECT_GT(Form().bOk->y(), Form().BtnPanel->geometry().bottom() - 30);

    // What the outputs read: the title and its files.
    const SourceInfo Source = Kadrel_Main->session().Job().Source;
    EXPECT_EQ(Source.Kind, SourceKind::DvdTitle);
    EXPECT_EQ(Source.Path, Disc().Folder);
    EXPECT_EQ(Source.Title, 1);
    EXPECT_EQ(Source.Files, QStringList{Disc().VideoTs + QStringLiteral("/VTS_01_1.VOB")});
    EXPECT_EQ(Source.FrameRate, Fraction(25, 1));
    EXPECT_EQ(Source.DisplayAspect, Fraction(16, 9));
    EXPECT_EQ(Source.Frames, 125);

    // Closing takes the choice and its row away again.
    QTest::mouseClick(Form().bReset, Qt::LeftButton);
    EXPECT_FALSE(Form().cTitle->isVisible());
    EXPECT_TRUE(ShowsPlaceholder());
}

TEST_F(DvdWindowTest, AnImageOpensThroughTheOpenDialogsDvdFilter) {
    Open(Disc().Image, DvdFilter);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    ASSERT_FALSE(Scripted.FileDialogRequests.empty());
    EXPECT_EQ(Scripted.FileDialogRequests.back().Filters.value(DvdFilter - 1),
              QStringLiteral("DVD folders and images (*.iso *.img *.ifo)"));
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(720, 576));
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:05"));
    EXPECT_EQ(Form().cTitle->count(), 3);
    EXPECT_TRUE(Kadrel_Main->session().Job().Source.Files.isEmpty()) << "no files in an image";

    // An IFO file opens its folder's disc.
    Open(Disc().VideoTs + QStringLiteral("/VTS_01_0.IFO"), DvdFilter);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(Form().cTitle->count(), 3);
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, 1) << "the window's decoder is reused";
}

// A name typed into the dialog keeps the default project filter: the content decides.
TEST_F(DvdWindowTest, AnImageTypedUnderTheProjectFilterOpensAsADisc) {
    Open(Disc().Image, ProjectFilter);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(Kadrel_Main->session().Job().Source.Kind, SourceKind::DvdTitle);
    EXPECT_EQ(Form().cTitle->count(), 3);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:05"));
}

TEST_F(DvdWindowTest, TheTitleChoiceSwitchesTitleRateAndRunningTime) {
    OpenFolder(Disc().Folder);
    const int Height = Kadrel_Crop->height();
    ChooseTitle(2);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(720, 480));
    EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("29.97"));
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:02"));
    EXPECT_EQ(Kadrel_Main->session().Job().Source.Title, 3);
    EXPECT_EQ(Form().cTitle->currentIndex(), 2);
    EXPECT_EQ(Kadrel_Crop->height(), Height - (576 - 480) / 2)
        << "the picture is shown at half size; the title row stays";
    const TTestDvdTitleSet Ntsc = StandardTestDvd().Sets[1];
    GoTo(45);
    EXPECT_EQ(
        ReadFrameNumber(Kadrel_Crop->Picture(), TestDvdPieceSpec(Ntsc, Ntsc.Titles[0].Pieces[0])),
        45);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 45 | time: 0:00:01:468"));

    // Another kind of source takes the choice away.
    Open(Video(QStringLiteral("after-dvd.vob"), Small(10)), VobFilter);
    EXPECT_FALSE(Form().cTitle->isVisible());
    EXPECT_EQ(Kadrel_Main->session().Job().Source.Titles.size(), 0);
}

TEST_F(DvdWindowTest, StepsAcrossCellsAndFilesAndAutocropsAndSavesATitleFrame) {
    OpenFolder(Disc().Folder);
    for (const int Frame : {76, 47, 125, 100}) {
        GoTo(Frame);
        EXPECT_EQ(Code(Frame), Frame > 75 ? Frame - 75 : Frame) << Frame;
    }
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    EXPECT_EQ(Code(101), 26);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 101 | time: 0:00:04:000"));

    // The second source file is letterboxed: 72 lines above and below.
    ChooseFile("iAutoCrop");
    EXPECT_EQ(Margins(), (QStringList{"0", "0", "72", "72"}));

    const QString Shot = Files.filePath(QStringLiteral("title.png"));
    Scripted.FileDialogAnswers.push_back({true, Shot, 1});
    ChooseFile("iSavePng");
    const QImage Saved(Shot);
    ASSERT_FALSE(Saved.isNull());
    EXPECT_EQ(Saved.size(), QSize(720, 576));
    EXPECT_EQ(Saved.convertToFormat(QImage::Format_RGB888), Kadrel_Crop->Picture());
}

TEST_F(DvdWindowTest, AnEncryptedDiscSaysSoAndChangesNothing) {
    QTemporaryDir Dir;
    const QString VideoTs = Disc().CopyTo(Dir.path());
    ScrambleVob(VideoTs + QStringLiteral("/VTS_01_1.VOB"));

    MainForm().eDuration->setText(QStringLiteral("1:30:00"));
    OpenFolder(Dir.path());
    ASSERT_EQ(Scripted.Errors.size(), 1);
    EXPECT_TRUE(LastError().startsWith(QLatin1String("This DVD is encrypted")))
        << LastError().toStdString();
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_FALSE(Form().cTitle->isVisible());
    EXPECT_FALSE(Form().bGoTo->isEnabled());
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
}

TEST_F(DvdWindowTest, CancellingTheReadingChangesNothing) {
    Scripted.CancelAtStep = 1;
    OpenFolder(Disc().Folder);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << "a cancel is no error";
    ASSERT_EQ(Scripted.Progresses.size(), 1u);
    EXPECT_EQ(Scripted.Progresses[0].Label, QStringLiteral("Reading the DVD..."));
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_FALSE(Form().cTitle->isVisible());
    // A folder dialog that is cancelled opens nothing either.
    OpenFolder(QString());
    EXPECT_EQ(Scripted.Progresses.size(), 1u);
}

TEST_F(DvdWindowTest, TitlesThatCannotBePlayedAreLeftOutWithAWarning) {
    QTemporaryDir Dir;
    const QString VideoTs = Disc().CopyTo(Dir.path());
    ASSERT_TRUE(QFile::remove(VideoTs + QStringLiteral("/VTS_02_1.VOB")));
    OpenFolder(Dir.path());
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(Form().cTitle->count(), 2);
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(Scripted.Messages[0].Text,
              QStringLiteral("Some titles of this DVD cannot be played and are left out:\n"
                             "Title 3 cannot be played: the video of its title set "
                             "(VTS_02_1.VOB) is missing"));
    ChooseTitle(1);
    EXPECT_EQ(Scripted.Messages.size(), 1u) << "said once";
    EXPECT_EQ(Kadrel_Main->session().Job().Source.Title, 2);
}

} // namespace
