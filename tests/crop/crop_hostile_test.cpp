#include "crop_window_fixture.h"

#include "video/mpeg2_decoder.h"

#include <QFileInfo>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Unlucky and hostile files picked in the open dialog: each ends in a clear
// message, never in a frozen window, and never costs what was open before.

namespace {

using HostileTest = CropWindowTest;

// Frame numbers of the small stream the tests keep open.
const TTestVideoSpec Clip{.Width = 176, .Height = 144, .Frames = 20};

} // namespace

// A FIFO would block open() until a writer came: refused before opening,
// whichever filter it is picked with and when a project lists it.
TEST_F(HostileTest, AFifoIsRefusedWithoutBlocking) {
    const QString Fifo = Files.filePath(QStringLiteral("pipe.vob"));
    const QString PictureFifo = Files.filePath(QStringLiteral("pipe.png"));
    for (const QString& Path : {Fifo, PictureFifo})
        ASSERT_EQ(mkfifo(Path.toLocal8Bit().constData(), 0600), 0);
    for (const int Filter : {ProjectFilter, VobFilter, MpegFilter, ScreenshotFilter}) {
        Open(Filter == ScreenshotFilter ? PictureFifo : Fifo, Filter);
        EXPECT_TRUE(LastError().contains(QLatin1String("not a regular file")))
            << Filter << ": " << LastError().toStdString();
    }
    Open(Project({Fifo}), ProjectFilter);
    EXPECT_TRUE(LastError().contains(QLatin1String("not a regular file")))
        << LastError().toStdString();
    EXPECT_EQ(Scripted.Errors.size(), 5) << Scripted.Errors.join(QLatin1Char('|')).toStdString();
}

// The old video stays open, stepping on from where it was.
TEST_F(HostileTest, AFailedOpenKeepsTheOldVideoWorking) {
    Open(Video(QStringLiteral("clip.vob"), Clip), VobFilter);
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    Open(PutFile("empty.vob", {}), VobFilter);
    EXPECT_TRUE(LastError().endsWith(QLatin1String("\rThe file is empty.")))
        << LastError().toStdString();
    const int Beeps = Scripted.Beeps;
    QTest::mouseClick(Form().bFwd, Qt::LeftButton);
    EXPECT_EQ(Scripted.Beeps, Beeps);
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Clip), 3);
    EXPECT_TRUE(Kadrel_Crop->windowTitle().startsWith(QLatin1String(" frame: 3 |")))
        << Kadrel_Crop->windowTitle().toStdString();
}

// A 5 MB line is no path: the message is short and quick, and quotes no
// more than a line's start.
TEST_F(HostileTest, HugeLinesEndInAShortMessage) {
    const QByteArray Huge(5 * 1024 * 1024, 'x');
    Open(PutFile("film.d2v", "DGIndexProjectFile16\n1\n" + Huge + "\n"), ProjectFilter);
    EXPECT_TRUE(LastError().contains(QLatin1String("longer than any path")))
        << LastError().left(200).toStdString();
    Open(PutFile("film.d2v", "DGIndexProjectFile16\n" + QByteArray(3000, '7') + "\n"),
         ProjectFilter);
    EXPECT_TRUE(LastError().endsWith(QLatin1String("...' is not a valid integer value")));
    for (const QString& Error : Scripted.Errors)
        EXPECT_LT(Error.size(), 200) << Error.left(200).toStdString();
}

TEST_F(HostileTest, AProjectShortOfItsCountSaysHowMany) {
    const QString Listed = Timed(10, 176);
    Open(PutFile("film.d2v", "DGIndexProjectFile16\n3\n" + Listed.toUtf8() + "\n"), ProjectFilter);
    EXPECT_EQ(LastError(), QStringLiteral("\"film.d2v\" announces 3 video files but lists only 1"));
}

// Cancelling the scan leaves the running time, the video on screen and the
// loaded project as they were, and shows no error.
TEST_F(HostileTest, ACancelledProjectScanChangesNothing) {
    const QString First = Project({Timed(10, 176), Timed(20, 192)});
    Kadrel_Main->SetResolution(640, 352);
    Open(First, ProjectFilter);
    ASSERT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:30"));
    const QString Second = Files.filePath(QStringLiteral("second.d2v"));
    const QStringList Listed{Timed(10, 208), Timed(20, 208), Timed(10, 208)};
    WriteProjectFile(Second, Listed);
    Scripted.CancelAtStep = 2;
    Open(Second, ProjectFilter);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    ASSERT_FALSE(Scripted.Progresses.empty());
    // The progress goes by the bytes of all the listed files.
    qint64 Bytes = 0;
    for (const QString& File : Listed)
        Bytes += QFileInfo(File).size();
    EXPECT_EQ(Scripted.Progresses.back().LastTotal, Bytes);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:30"));
    EXPECT_EQ(Kadrel_Crop->Picture().width(), 192);
    EXPECT_EQ(Kadrel_Main->session().ProjectPath(), First);
    EXPECT_TRUE(MainForm().bSave->isEnabled());
}

// A single stream's duration scan shows its progress too, and cancelling it
// leaves the video on screen and the running time as they were.
TEST_F(HostileTest, ACancelledStreamScanChangesNothing) {
    const auto Stream = [](const char* Name, int Seconds, int Width) {
        TTestVideoSpec Spec = Small(Seconds * 25);
        Spec.Width = Width;
        Spec.BitRateKbit = 3000;
        return Video(QLatin1String(Name), Spec);
    };
    const QString First = Stream("ten.mpg", 10, 176);
    Kadrel_Main->SetResolution(640, 352);
    Open(First, MpegFilter);
    ASSERT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:10"));
    Scripted.CancelAtStep = 1;
    Open(Stream("twenty.mpg", 20, 208), MpegFilter);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    ASSERT_FALSE(Scripted.Progresses.empty());
    EXPECT_GT(Scripted.Progresses.back().Steps, 0);
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:10"));
    EXPECT_EQ(Kadrel_Crop->Picture().width(), 176);
    EXPECT_EQ(Kadrel_Main->session().Source().Path, First);
    EXPECT_TRUE(MainForm().bSave->isEnabled());
}

// A file shorter than the scan's window is read whole.
TEST_F(HostileTest, AShortVobHasItsRunningTime) {
    TTestVideoSpec Spec = Small(75);
    const QString Short = Video(QStringLiteral("short.vob"), Spec);
    ASSERT_LT(QFileInfo(Short).size(), 100000);
    Open(Project({Short}), ProjectFilter);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(MainForm().eDuration->text(), QStringLiteral("0:00:03"));
}

// A name in Latin-1 bytes reaches the window as the desktop's open dialog
// and the window's own start arguments give it, with U+FFFD for the byte
// that is no UTF-8 (Qt's own file listing leaves such a name out). That text
// names other bytes: refused with the command line's message, whether or not
// a file with the look-alike UTF-8 name lies beside it, and never opened as
// that file.
TEST_F(HostileTest, ANameThatIsNotUtf8IsRefusedNotTakenForALookAlike) {
    QFile Source(Video(QStringLiteral("clip.vob"), Clip));
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Source.readAll();
    const QString Shown = QStringLiteral("caf\uFFFD.vob");
    const QByteArray Latin1 = QFile::encodeName(Files.path()) + "/caf\xE9.vob";
    const QByteArray LookAlike = QFile::encodeName(Files.filePath(Shown));
    const auto PutRaw = [&Bytes](const QByteArray& Path) {
        const int Fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(Fd, 0);
        EXPECT_EQ(::write(Fd, Bytes.constData(), size_t(Bytes.size())), Bytes.size());
        ::close(Fd);
    };
    PutRaw(Latin1);
    for (const bool WithLookAlike : {false, true}) {
        if (WithLookAlike)
            PutRaw(LookAlike);
        Scripted.Errors.clear();
        Open(Files.filePath(Shown), VobFilter);
        EXPECT_EQ(LastError(), QStringLiteral("The file name \"%1\" is not UTF-8 text, so Kadrel "
                                              "cannot name that file: rename it")
                                   .arg(Shown))
            << WithLookAlike;
        EXPECT_EQ(Kadrel_Main->session().Source().Kind, SourceKind::None) << WithLookAlike;
        EXPECT_TRUE(ShowsPlaceholder()) << WithLookAlike;
    }
    // Qt's removal of the folder does not see the Latin-1 name either.
    EXPECT_EQ(::unlink(Latin1.constData()), 0);
}
