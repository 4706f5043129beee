#include "crop_window_fixture.h"

#include "bitrate/bitrate.h"
#include "crop/screenshot.h"
#include "video/mpeg2_decoder.h"

// Opening and closing sources in the crop window: DGIndex projects, VOB and
// MPEG-2 files and screenshots, and what they hand to the main window.

namespace {

using SourceTest = CropWindowTest;

TEST_F(SourceTest, AProjectGivesTheSumOfItsFilesAndShowsTheSecond) {
    const QString Path = Project({Timed(10, 176), Timed(20, 192), Timed(30, 208)});
    Open(Path, ProjectFilter);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:01:00"));
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(192, 144));
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 1 | time: 0:00:00:000"));
    EXPECT_EQ(Kadrel_Main->session().ProjectPath(), Path);
    EXPECT_FALSE(MainForm().bSave->isEnabled()) << "the main window has no resolution yet";
    EXPECT_TRUE(Item("MenuAsp", "iAspAuto")->isChecked());
    EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("25"));

    // With a resolution on show, the script can be saved.
    Kadrel_Main->SetResolution(640, 352);
    Open(Path, ProjectFilter);
    EXPECT_TRUE(MainForm().bSave->isEnabled());
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, 1) << "the window holds one decoder";
}

// Every video with a resolution set can be written out; a still picture
// cannot.
TEST_F(SourceTest, SaveFollowsWhetherAVideoIsOpen) {
    TTestVideoSpec Elementary = Small(3);
    Elementary.Container = TTestContainer::Elementary;
    TTestVideoSpec Transport = Small(3);
    Transport.Container = TTestContainer::Transport;
    const QString Still = Files.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB888).save(Still));
    const struct {
        QString File;
        int FilterIndex;
        bool Saves;
    } Cases[] = {
        {Timed(1, 176), VobFilter, true},
        {Still, ScreenshotFilter, false},
        {Video(QStringLiteral("es.m2v"), Elementary), MpegFilter, true},
        {Video(QStringLiteral("ts.ts"), Transport), MpegFilter, true},
        {Project({Timed(1, 176)}), ProjectFilter, true},
    };
    Kadrel_Main->SetResolution(640, 352);
    for (const auto& Case : Cases) {
        Open(Case.File, Case.FilterIndex);
        EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
        EXPECT_EQ(MainForm().bSave->isEnabled(), Case.Saves) << Case.File.toStdString();
        // A resolution set afterwards enables it the same way.
        Kadrel_Main->SetResolution(-1, -1);
        Kadrel_Main->SetResolution(640, 352);
        EXPECT_EQ(MainForm().bSave->isEnabled(), Case.Saves) << Case.File.toStdString();
    }
    QTest::mouseClick(Form().bReset, Qt::LeftButton);
    EXPECT_FALSE(MainForm().bSave->isEnabled());
}

TEST_F(SourceTest, AnEmptyFirstFileMovesThePreviewToTheThird) {
    Open(Project({Timed(0, 176), Timed(20, 192), Timed(30, 208)}), ProjectFilter);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:50"));
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(208, 144));
}

TEST_F(SourceTest, NothingToPreviewWhenNoFileFollowsARunningTime) {
    for (const QStringList& Listed :
         {QStringList{Timed(0, 176), Timed(20, 192)}, QStringList{Timed(0, 176)}}) {
        MainForm().eDuration->setText(QStringLiteral("1:30:00"));
        Open(Project(Listed), ProjectFilter);
        EXPECT_EQ(LastError(), QStringLiteral("Nothing to preview"));
        // The running time changes only when an open succeeds.
        EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
        EXPECT_TRUE(ShowsPlaceholder());
        EXPECT_TRUE(Kadrel_Main->session().ProjectPath().isEmpty());
    }
}

TEST_F(SourceTest, AMissingListedFileLeavesTheDurationAndOpensNothing) {
    const QString Missing = Files.filePath(QStringLiteral("VTS_01_2.VOB"));
    Open(Project({Timed(10, 176), Missing, Timed(30, 208)}), ProjectFilter);
    EXPECT_EQ(LastError(), QStringLiteral("File \"%1\" is missing").arg(Missing));
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_FALSE(Form().bReset->isEnabled());
}

TEST_F(SourceTest, OnlyTheExactHeaderAndAPositiveCountMakeAProject) {
    const QString NotAProject = QStringLiteral("\"film.d2v\" is not a DGIndex project file");
    const QString Listed = Timed(10, 176);
    Open(PutFile("film.d2v", "dgindexprojectfile16\n1\n" + Listed.toUtf8() + "\n"), ProjectFilter);
    EXPECT_EQ(LastError(), NotAProject);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
    for (const QByteArray& Other : {QByteArray(), QByteArray("\x00\xff\x10 random\x01", 12)}) {
        Open(PutFile("film.d2v", Other), ProjectFilter);
        EXPECT_EQ(LastError(), NotAProject);
    }
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
    // Count 0 or -1: no open, so the running time stays as it was.
    for (const char* Count : {"0", "-1"}) {
        Open(PutFile("film.d2v",
                     "DGIndexProjectFile16\n" + QByteArray(Count) + "\n" + Listed.toUtf8() + "\n"),
             ProjectFilter);
        EXPECT_EQ(LastError(), NotAProject);
    }
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_EQ(Scripted.Errors.size(), 5);
}

TEST_F(SourceTest, BrokenProjectsEndInAMessage) {
    const QByteArray Listed = Timed(10, 176).toUtf8();
    const QString Path = Files.filePath(QStringLiteral("film.d2v"));
    Open(PutFile("film.d2v", "DGIndexProjectFile16\nx\n" + Listed + "\n"), ProjectFilter);
    EXPECT_EQ(LastError(), QStringLiteral("'x' is not a valid integer value"));
    // A count of 10^9 with three lines: the missing fourth line ends the
    // reading, and the message says what is short.
    Open(PutFile("film.d2v", "DGIndexProjectFile16\n1000000000\n" + Listed + "\n" + Listed + "\n" +
                                 Listed + "\n"),
         ProjectFilter);
    EXPECT_EQ(LastError(),
              QStringLiteral("\"film.d2v\" announces 1000000000 video files but lists only 3"));
    const QByteArray Long = QByteArray(1 << 20, 'v') + ".vob";
    Open(PutFile("film.d2v", "DGIndexProjectFile16\n1\n" + Long + "\n"), ProjectFilter);
    EXPECT_TRUE(LastError().contains(QLatin1String("longer than any path")))
        << "a megabyte-long path";
    // A project listing a folder or itself: no video in either.
    for (const auto& [Listing, Says] :
         {std::pair{Files.path(), "is a folder"}, std::pair{Path, "Unable to open video file: "}}) {
        WriteProjectFile(Path, {Listing});
        Open(Path, ProjectFilter);
        EXPECT_TRUE(LastError().contains(QLatin1String(Says))) << LastError().toStdString();
    }
    // A folder chosen as the project.
    Open(Files.path(), ProjectFilter);
    EXPECT_TRUE(LastError().contains(Files.path())) << LastError().toStdString();
    EXPECT_EQ(Scripted.Errors.size(), 6);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_TRUE(Kadrel_Main->session().ProjectPath().isEmpty());
}

// A VOB opened directly keeps the duration unless the setting asks for it;
// an MPEG-2 file always sets it.
TEST_F(SourceTest, TheVobDurationRuleFollowsTheSetting) {
    const QString Vob = Timed(10, 176);
    const QString Upper = Files.filePath(QStringLiteral("VTS_01_1.VOB"));
    ASSERT_TRUE(QFile::copy(Vob, Upper));
    for (const QString& File : {Vob, Upper}) {
        Open(File, VobFilter);
        EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));
        EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(176, 144));
    }
    const QString Mpg = Files.filePath(QStringLiteral("clip.mpg"));
    ASSERT_TRUE(QFile::copy(Vob, Mpg));
    Open(Mpg, MpegFilter);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:10"));
    // The filter decides how a file opens, not its extension.
    MainForm().eDuration->setText(QStringLiteral("1:30:00"));
    Open(Vob, MpegFilter);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("1:30:00"));

    SettingsFolder::Put("[Misc]\nretrieve vob duration=1\n");
    Restart();
    Show(Kadrel_Crop);
    Open(Vob, VobFilter);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:10"));
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_TRUE(Kadrel_Main->session().ProjectPath().isEmpty());
}

TEST_F(SourceTest, TheFrameRateGoesToTheMainWindow) {
    TTestVideoSpec Spec = Small(3);
    Spec.FrameRate = TTestFrameRate::Fps29_97;
    Open(Video(QStringLiteral("ntsc.vob"), Spec), VobFilter);
    EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("29.97"));
    Spec.FrameRate = TTestFrameRate::Fps23_976;
    Open(Video(QStringLiteral("film.vob"), Spec), VobFilter);
    EXPECT_EQ(MainForm().cFreq->currentText(), QStringLiteral("23.976"));
}

TEST_F(SourceTest, AScreenshotOpensAndCloseReturnsToThePlaceholder) {
    QImage Shot(300, 200, QImage::Format_RGB888);
    Shot.fill(QColor(10, 200, 30));
    const QString Png = Files.filePath(QStringLiteral("Shot.PNG"));
    SavePngFile(Shot, Png);
    Open(Video(QStringLiteral("clip.vob"), Small(3)), VobFilter);
    Open(Png, ScreenshotFilter);
    EXPECT_EQ(Kadrel_Crop->Picture(), Shot);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" Shot.PNG"));
    EXPECT_EQ(TMPEG2Decoder::InstanceCount, 0) << "the video was closed";
    EXPECT_TRUE(Form().bReset->isEnabled());
    EXPECT_FALSE(Form().bGoTo->isEnabled());
    EXPECT_FALSE(Form().eResX->isEnabled());
    EXPECT_EQ(Form().eResX->text(), QStringLiteral("300"));
    EXPECT_FALSE(Item("MenuFile", "iSaveBmp")->isEnabled());

    Type(Form().eY1, QStringLiteral("6"));
    QTest::mouseClick(Form().bReset, Qt::LeftButton);
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_EQ(Form().eY1->text(), QStringLiteral("0"));
    EXPECT_TRUE(Form().eResX->isEnabled());
    EXPECT_TRUE(Form().eResY->isEnabled());
    EXPECT_FALSE(Form().bReset->isEnabled());
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" advanced aspect ratio & cropping"));
    EXPECT_EQ(Form().eResX->text(), QStringLiteral("240"));

    const QString Bmp = Files.filePath(QStringLiteral("shot.bmp"));
    SaveBitmapFile(Shot, Bmp);
    Open(Bmp, ScreenshotFilter);
    EXPECT_EQ(Kadrel_Crop->Picture(), Shot);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
}

// Damaged input: a message each time, and the window as it was.
TEST_F(SourceTest, FilesThatAreNoVideoOrPictureEndInAMessage) {
    QImage Shot(64, 48, QImage::Format_RGB888);
    Shot.fill(Qt::white);
    const QString Png = Files.filePath(QStringLiteral("shot.png"));
    SavePngFile(Shot, Png);
    const QString Renamed = Files.filePath(QStringLiteral("picture.vob"));
    ASSERT_TRUE(QFile::copy(Png, Renamed));
    const QString Cut = Files.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(QFile::copy(Png, Cut));
    TruncateFile(Cut, 40);
    const QString Empty = PutFile(QStringLiteral("empty.vob"), QByteArray());
    const QString Noise = PutFile(QStringLiteral("noise.mpg"), QByteArray(200000, '\x5a'));
    const QString EmptyPng = PutFile(QStringLiteral("empty.png"), QByteArray());

    for (const QString& Video : {Empty, Noise}) {
        Open(Video, MpegFilter);
        EXPECT_TRUE(LastError().startsWith(QStringLiteral("Unable to open video file: ")))
            << LastError().toStdString();
    }
    EXPECT_EQ(Scripted.Errors.size(), 2);
    EXPECT_TRUE(ShowsPlaceholder());
    // A damaged picture over an open video: the video stays as it was.
    Open(Video(QStringLiteral("under-picture.vob"), Small(5)), VobFilter);
    for (const QString& Picture : {Cut, EmptyPng}) {
        Open(Picture, ScreenshotFilter);
        EXPECT_TRUE(LastError().contains(Picture)) << LastError().toStdString();
    }
    EXPECT_EQ(Scripted.Errors.size(), 4);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 1 | time: 0:00:00:000"));
    EXPECT_TRUE(Form().bFwd->isEnabled());
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" frame: 2 | time: 0:00:00:040"));
    // Another extension leaves the picture but names the file, as the
    // picture loaders are chosen by extension.
    Open(Empty, ScreenshotFilter);
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" empty.vob"));
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(176, 144));
    EXPECT_EQ(Scripted.Errors.size(), 4);
    // A picture under a video's name goes to the picture reader, as its
    // content tells, whichever filter is on show (not to the decoder).
    Open(Renamed, MpegFilter);
    EXPECT_EQ(Scripted.Errors.size(), 4) << LastError().toStdString();
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" picture.vob"));
}

// Every open starts by clearing the loaded project, so a failed one leaves
// none, and the window keeps what it showed.
TEST_F(SourceTest, AFailedOpenLeavesNoProjectAndTheVideoUsable) {
    const QString Clip = Timed(10, 176);
    Kadrel_Main->SetResolution(640, 352);
    Open(Project({Clip}), ProjectFilter);
    ASSERT_TRUE(MainForm().bSave->isEnabled());
    Open(Files.filePath(QStringLiteral("missing.vob")), VobFilter);
    EXPECT_TRUE(LastError().startsWith(QStringLiteral("Unable to open video file: ")));
    EXPECT_TRUE(Kadrel_Main->session().ProjectPath().isEmpty());
    EXPECT_FALSE(MainForm().bSave->isEnabled());
    // The navigation still works on what is on screen, or ends in a message.
    for (QPushButton* Button : {Form().bFwd, Form().bGoTo, Form().bFastFwd})
        if (Button->isEnabled())
            QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(176, 144));
    // A cancelled dialog does nothing at all.
    const int Errors = int(Scripted.Errors.size());
    QTest::mouseClick(Form().bOpen, Qt::LeftButton);
    EXPECT_EQ(Scripted.Errors.size(), Errors);
}

// The original filters keep their places; DVDs come after them.
TEST_F(SourceTest, TheOpenDialogOffersItsFiltersAndRemembersTheChoice) {
    Open(Files.filePath(QStringLiteral("missing.d2v")), MpegFilter);
    QTest::keyClick(Kadrel_Crop, Qt::Key_O, Qt::ControlModifier); // cancelled
    ASSERT_EQ(Scripted.FileDialogRequests.size(), 2u);
    EXPECT_EQ(Scripted.FileDialogRequests[0].Filters,
              (QStringList{"DGIndex project files (*.d2v)", "Video object files (*.vob)",
                           "MPEG2 files (*.mpg *.mpeg *.m2v *.mpv *.ts *.m2ts *.mts *.trp)",
                           "Screenshots (*.png *.bmp)", "All files (*)",
                           "DVD folders and images (*.iso *.img *.ifo)"}));
    EXPECT_EQ(Scripted.FileDialogRequests[1].FilterIndex, int(MpegFilter));
}

// The start picture: "preview.bmp" beside the program when it loads.
TEST_F(SourceTest, PreviewBmpBesideTheProgramIsTheStartPicture) {
    QImage Start(320, 240, QImage::Format_RGB888);
    Start.fill(QColor(1, 2, 3));
    SaveBitmapFile(Start, Dir.filePath(QStringLiteral("preview.bmp")));
    Restart();
    EXPECT_EQ(Kadrel_Crop->Picture(), Start);
    EXPECT_TRUE(Form().bReset->isEnabled());
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" advanced aspect ratio & cropping"));

    TruncateFile(Dir.filePath(QStringLiteral("preview.bmp")), 100);
    Restart();
    EXPECT_TRUE(ShowsPlaceholder());
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

} // namespace

// The source's exact rate reaches the main window's list, the bitrate and the
// job the outputs take.
TEST_F(SourceTest, EveryStandardRateIsSelectedAndCarriedExactly) {
    const struct {
        TTestFrameRate Rate;
        const char* Shown;
        Fraction Exact;
    } Cases[] = {{TTestFrameRate::Fps50, "50", {50, 1}},
                 {TTestFrameRate::Fps59_94, "59.94", {60000, 1001}},
                 {TTestFrameRate::Fps29_97, "29.97", {30000, 1001}},
                 {TTestFrameRate::Fps23_976, "23.976", {24000, 1001}}};
    Kadrel_Main->SetResolution(640, 352);
    for (const auto& Case : Cases) {
        TTestVideoSpec Spec = Small(6);
        Spec.FrameRate = Case.Rate;
        Open(Video(QStringLiteral("rate-%1.m2v").arg(Case.Shown), Spec), MpegFilter);
        EXPECT_EQ(MainForm().cFreq->currentText(), QLatin1String(Case.Shown));
        EXPECT_EQ(Kadrel_Main->session().Job().Source.FrameRate, Case.Exact) << Case.Shown;
        MainForm().eDuration->setText(QStringLiteral("1:00:00"));
        Kadrel_Main->RecalcBitrate();
        // The source's exact rate, not the list's rounded text.
        BitrateInput In;
        In.Seconds = 3600;
        In.FrameRate = Case.Exact;
        EXPECT_EQ(MainForm().eBps->text(),
                  BppText(GetBitsPerPixel(GetVideoSizeKB(In), 3600, In.FrameRate, 640, 352)))
            << Case.Shown;
    }
}
