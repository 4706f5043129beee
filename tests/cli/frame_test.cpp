/*
 * Tests the frame command, which writes one frame of a video to an image file. The result is
 * compared with the crop window's go-to on the same file and with ffmpeg's decode of that frame.
 * ReadFrameNumber reads the frame number back from each picture, so all three can be checked to
 * hold the requested frame. Further tests cover a project file, a still picture that is copied
 * unchanged, and refusals, each of which must leave no output file.
 */
#include "cli_fixture.h"

#include "source/input_kind.h"

#include <QProcess>

#include <cmath>

// kadrel frame against the crop window's go-to on the same file and against
// the ffmpeg tool's frame.

namespace {

class FrameCommand : public CommandLineTest {
protected:
    // The crop window's picture after going to Frame.
    static QImage GoTo(const QString& File, int Frame) {
        // The file is opened by its detected content kind, then the number is typed and Go to
        // clicked, so the picture comes through the same steps a user takes.
        Kadrel_Crop->OpenSource(File, DetectSourceKind(File));
        Form().eFrame->setText(QString::number(Frame));
        QTest::mouseClick(Form().bGoTo, Qt::LeftButton);
        return Kadrel_Crop->Picture();
    }

    // Frame (1 first) as the ffmpeg tool decodes it, in 24-bit RGB.
    QImage Ffmpeg(const QString& File, int Frame) {
        const QString Output = Temp(QStringLiteral("ffmpeg-%1.png").arg(Frame));
        QProcess Tool;
        // ffmpeg's select filter counts from 0, so frame N is n = N-1. The comma is escaped
        // because commas separate filters in the filter graph.
        Tool.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", File, "-vf",
                                              QStringLiteral("select=eq(n\\,%1)").arg(Frame - 1),
                                              "-frames:v", "1", "-pix_fmt", "rgb24", Output});
        EXPECT_TRUE(Tool.waitForFinished(60000));
        // Converting to RGB888 lines the bytes up with the written image for MeanDifference.
        return QImage(Output).convertToFormat(QImage::Format_RGB888);
    }
};

// The mean difference of two pictures of one size, per colour sample.
double MeanDifference(const QImage& A, const QImage& B) {
    // Both images must be RGB888 and of one size, since each row is read as width x 3 bytes. A
    // 176x144 picture divides the sum by 76032 samples.
    double Sum = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width() * 3; ++X)
            Sum += std::abs(A.constScanLine(Y)[X] - B.constScanLine(Y)[X]);
    return Sum / (double(A.width()) * A.height() * 3);
}

struct FrameCase {
    const char* Name;
    TTestVideoSpec Spec;
    int Frame;
    const char* Output;
};

// The cases cover the first, a middle and the last frame, an open GOP, and an elementary stream
// written to an upper-case extension.
const FrameCase Cases[] = {
    {"pal.vob", {.Width = 352, .Height = 288, .Frames = 50}, 1, "first.png"},
    {"pal.vob", {.Width = 352, .Height = 288, .Frames = 50}, 37, "middle.bmp"},
    {"film.vob", CommandLineTest::FilmSpec(), 100, "film.png"},
    {"open-gop.vob",
     {.Width = 176, .Height = 144, .Frames = 60, .Gop = TTestGop::Open},
     60,
     "last.png"},
    {"es-176x144.m2v",
     {.Width = 176, .Height = 144, .Frames = 30, .Container = TTestContainer::Elementary},
     10,
     "elementary.PNG"},
};

TEST_F(FrameCommand, WritesTheFrameTheCropWindowGoesTo) {
    for (const FrameCase& Case : Cases) {
        SCOPED_TRACE(Case.Output);
        const QString File = Video(QLatin1String(Case.Name), Case.Spec);
        const QString Output = Temp(QLatin1String(Case.Output));
        const Result Run = Kadrel({"frame", File, QString::number(Case.Frame), Output});
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        EXPECT_TRUE(Run.Out.isEmpty());
        const QImage Written = QImage(Output).convertToFormat(QImage::Format_RGB888);
        // The size is asserted first because the pixel comparison and MeanDifference need equal
        // sizes.
        ASSERT_EQ(Written.size(), QSize(Case.Spec.Width, Case.Spec.Height));
        EXPECT_EQ(ReadFrameNumber(Written, Case.Spec), Case.Frame);
        EXPECT_EQ(Written, GoTo(File, Case.Frame));

        // The ffmpeg tool's frame carries the same number and differs only by
        // its conversion to RGB.
        const QImage Reference = Ffmpeg(File, Case.Frame);
        ASSERT_EQ(Reference.size(), Written.size());
        EXPECT_EQ(ReadFrameNumber(Reference, Case.Spec), Case.Frame);
        // The limit is a mean of 3 on each 0 to 255 sample.
        EXPECT_LT(MeanDifference(Written, Reference), 3.0);
    }
}

TEST_F(FrameCommand, WritesAProjectsFrameAndAPictureAsItIs) {
    const TTestVideoSpec Spec = FilmSpec();
    const QString Project = PutFile("film.d2v", {});
    // The project lists only the film, so frame 12 must come from it.
    WriteProjectFile(Project, {Film()});
    const QString Output = Temp("project.png");
    ASSERT_EQ(Kadrel({"frame", Project, "12", Output}).Status, 0);
    EXPECT_EQ(ReadFrameNumber(QImage(Output).convertToFormat(QImage::Format_RGB888), Spec), 12);

    QImage Picture(40, 30, QImage::Format_RGB888);
    Picture.fill(Qt::darkRed);
    Picture.setPixelColor(3, 4, Qt::yellow);
    const QString Shot = Temp("shot.bmp");
    ASSERT_TRUE(Picture.save(Shot));
    ASSERT_EQ(Kadrel({"frame", Shot, "1", Temp("copy.png")}).Status, 0);
    // A still picture at frame 1 comes back equal to the original once both are in RGB888.
    EXPECT_EQ(QImage(Temp("copy.png")).convertToFormat(QImage::Format_RGB888), Picture);
}

struct RefusedCase {
    QStringList Arguments; // after "frame FILE"
    int Status;
    const char* Message;
};

TEST_F(FrameCommand, RefusesWhatCannotBeDoneAndWritesNothing) {
    const QString File = Video("pal.vob", Cases[0].Spec);
    const QString Output = Temp("out.png");
    // Status 2 marks wrong arguments; 1 marks valid arguments that cannot be carried out, such as
    // frame 51 of a 50-frame file or an unwritable folder.
    const RefusedCase Refused[] = {
        {{"51", Output}, 1, "\"pal.vob\" ends before frame 51"},
        {{"0", Output}, 2, "frame: N \"0\" is not a whole number from 1"},
        {{"x", Output}, 2, "frame: N \"x\" is not a whole number from 1"},
        {{"5", Temp("out.jpg")},
         2,
         "frame: The extension of OUTPUT \"jpg\" is not one of png, bmp"},
        {{"5"}, 2, "frame: OUTPUT is missing"},
        {{"5", Temp("no/such/folder/out.png")}, 1, "no/such/folder/out.png"},
    };
    for (const RefusedCase& Case : Refused) {
        SCOPED_TRACE(Case.Message);
        const Result Run = Kadrel(QStringList{"frame", File} + Case.Arguments);
        EXPECT_EQ(Run.Status, Case.Status);
        EXPECT_TRUE(Run.Err.contains(Case.Message)) << Run.Err.toStdString();
        // No refusal may leave out.png behind.
        EXPECT_FALSE(QFile::exists(Output));
    }
    // A missing input file fails with status 1 before any frame is read.
    const Result Missing = Kadrel({"frame", Temp("gone.vob"), "1", Output});
    EXPECT_EQ(Missing.Status, 1);
    EXPECT_TRUE(Missing.Err.contains("does not exist")) << Missing.Err.toStdString();
}

} // namespace
