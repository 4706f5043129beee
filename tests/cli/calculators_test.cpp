/*
 * Runs the size and bitrate commands of the built program as processes and compares their JSON
 * with what the main window shows for the same inputs typed into its edits. MainFrameSize and
 * MainBitrate drive the window in-process. The table-driven tests first check the command's own
 * figures against the table. They then require the window's text to equal the command's numbers,
 * formatted through FormatAspectError and FloatToText. Settings reach both sides through
 * PutBothSettings, which writes the file and restarts the windows before either is run.
 */
#include "cli_fixture.h"

#include "framesize/aspect.h"

#include <QMenu>

// kadrel size and kadrel bitrate against the main window given the same
// inputs: the same units called two ways.

namespace {

// The fixture's two helpers fill in the main window's edits and read its results back, so each
// test can set them beside a command's output.
class CalculatorCommands : public CommandLineTest {
protected:
    // The main window's frame-size group after typing the ratio and choosing
    // the multipliers; with a Width the ratio change keeps it, else Autosize
    // picks. The resolution and aspect error on show.
    QStringList MainFrameSize(const QString& X, const QString& Y, const QString& MulX,
                              const QString& MulY, int Width) {
        MainForm().eAspX->setText(X);
        MainForm().eAspY->setText(Y);
        MainForm().cMpX->setCurrentText(MulX);
        MainForm().cMpY->setCurrentText(MulY);
        // A positive Width is set with height 1 and then refreshed, so the height read back is the
        // one the window derives from the ratio and multipliers. For example, 720 at 16:9 gives
        // 400, not the 1 passed in.
        if (Width > 0) {
            Kadrel_Main->SetResolution(Width, 1);
            Kadrel_Main->RefreshResolution();
        } else if (!Kadrel_Main->AutoPickResolution(true, false)) {
            Kadrel_Main->AutoPickResolution(false, true);
        }
        // The fields come in the order width, height, aspect error, so the list compares directly
        // with the one SizeGivesTheMainWindowsFrameSize builds from the JSON.
        return {MainForm().eResX->text(), MainForm().eResY->text(), MainForm().eAspErr->text()};
    }

    // The main window's bitrate group for the same inputs: the video bitrate,
    // the video size (Show size) and the bits per pixel at Width x Height.
    QStringList MainBitrate(const QString& Digits, const QString& Size, const QString& Audio,
                            const QString& Fps, int Width, int Height) {
        MainForm().eDuration->setDigits(Digits);
        MainForm().eSize->setText(Size);
        MainForm().eAudio->setText(Audio);
        MainForm().cFreq->setCurrentText(Fps);
        Kadrel_Main->SetResolution(Width, Height);
        // Both are read before the menu action, while the video edit still shows kbit/s.
        const QString Kbps = MainForm().eVideo->text();
        const QString Bpp = MainForm().eBps->text();
        // The first trigger switches the video edit to the size. The second trigger below sets it
        // back, so the next case again reads kbit/s from the same edit.
        Kadrel_Main->findChild<QMenu*>("MenuVideo")->findChild<QAction*>("iVideoSize")->trigger();
        const QString KB = MainForm().eVideo->text();
        Kadrel_Main->findChild<QMenu*>("MenuVideo")->findChild<QAction*>("iVideoSize")->trigger();
        // The order kbit/s, kB, bits per pixel matches the list BitrateGivesTheMainWindowsFigures
        // builds from the JSON.
        return {Kbps, KB, Bpp};
    }
};

// Each case holds one size run: the arguments for the command, the same ratio and multipliers as
// main-window edit texts, and the figures the command must print.
struct SizeCase {
    QStringList Arguments; // after "size"
    const char* X;         // the main window's ratio edits
    const char* Y;
    const char* MulX;
    const char* MulY;
    int Width; // 0: Autosize
    int ExpectedWidth, ExpectedHeight;
    // This is the expected aspect_error_lamp colour in the command's JSON.
    const char* Lamp;
};

const SizeCase SizeCases[] = {
    {{"--aspect", "16:9", "--width", "720"}, "16", "9", "16", "16", 720, 720, 400, "yellow"},
    {{"--aspect", "16:9", "--width", "704"}, "16", "9", "16", "16", 704, 704, 400, "green"},
    {{"--aspect", "2.35", "--width", "720"}, "2.35", "1", "16", "16", 720, 720, 304, "green"},
    {{"--aspect", "4:3", "--width", "640", "--multipliers", "8x8"},
     "4",
     "3",
     "8",
     "8",
     640,
     640,
     480,
     "green"},
    {{"--aspect", "2.35:1", "--width", "32"}, "2.35", "1", "16", "16", 32, 32, 16, "red"},
    {{"--aspect", "16:9"}, "16", "9", "16", "16", 0, 624, 352, "green"},
    {{"--aspect", "1.85", "--multipliers", "32x2"}, "1.85", "1", "32", "2", 0, 640, 346, "green"},
};

// Each case must exit 0 with the table's width, height and lamp. The window, given the same
// inputs, must then show the same width, height and aspect error text.
TEST_F(CalculatorCommands, SizeGivesTheMainWindowsFrameSize) {
    for (const SizeCase& Case : SizeCases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const Result Run = Kadrel(QStringList{"size", "--json"} + Case.Arguments);
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        const QJsonObject Size = Run.Json();
        EXPECT_EQ(Size["width"].toInt(), Case.ExpectedWidth);
        EXPECT_EQ(Size["height"].toInt(), Case.ExpectedHeight);
        EXPECT_EQ(Size["aspect_error_lamp"].toString(), Case.Lamp);
        // The JSON's aspect_error is a double; FormatAspectError turns it into the window's text,
        // so the comparison is of what is displayed.
        EXPECT_EQ(MainFrameSize(Case.X, Case.Y, Case.MulX, Case.MulY, Case.Width),
                  QStringList({QString::number(Size["width"].toInt()),
                               QString::number(Size["height"].toInt()),
                               FormatAspectError(Size["aspect_error"].toDouble())}));
    }
}

// Three limits are checked: a width the multipliers cannot reach, a zero running time, and a
// settings width range that narrows the Autosize candidates.
TEST_F(CalculatorCommands, SizeTellsWhatTheMainWindowCannotGive) {
    const Result NoWidth =
        Kadrel({"size", "--aspect", "16:9", "--multipliers", "32x16", "--width", "720"});
    // With 32x16 multipliers the widths go in steps of 32, and 720/32 = 22.5, so the command exits
    // 1 and the window shows n/a in all three fields.
    EXPECT_EQ(NoWidth.Status, 1);
    EXPECT_TRUE(NoWidth.Err.contains("No frame size is 720 pixels wide: the widths run from 32 to "
                                     "1024 in steps of 32"))
        << NoWidth.Err.toStdString();
    EXPECT_EQ(MainFrameSize("16", "9", "32", "16", 720), QStringList({"n/a", "n/a", "n/a"}));

    // No running time leaves no bits for any frame size.
    const Result CannotDo = Kadrel({"size", "--aspect", "16:9", "--duration", "0:00:00"});
    EXPECT_EQ(CannotDo.Status, 1);
    // The command prints the window's message with the program prefix and a newline, where the
    // window's message text has a carriage return.
    EXPECT_EQ(CannotDo.Err, "kadrel: Can`t do :(\nYou will have to choose resolution manually.\n");
    // The window gets its zero running time through the duration digits, as the command got
    // 0:00:00.
    MainForm().eDuration->setDigits("00000");
    MainFrameSize("16", "9", "16", "16", 0);
    // Emptiness is asserted first so that back() below is never taken on an empty list.
    ASSERT_FALSE(Scripted.Messages.empty());
    EXPECT_EQ(Scripted.Messages.back().Text,
              "Can`t do :(\rYou will have to choose resolution manually.");

    // The settings file's width range bounds the candidates, as at a start.
    PutBothSettings("[Resolution]\nmin width=300\nmax width=500\n");
    const QJsonObject Narrow = Kadrel({"size", "--aspect", "16:9", "--json"}).Json();
    EXPECT_EQ(Narrow["width"].toInt(), 428);
    EXPECT_EQ(MainFrameSize("16", "9", "16", "16", 0)[0], "428");
}

// Each case holds one bitrate run: the [Overhead] lines, the command's arguments, the window's
// equivalent inputs, the expected kbit/s (nullptr when only the window comparison is checked) and
// the lamp.
struct BitrateCase {
    const char* Settings; // the [Overhead] section
    QStringList Arguments;
    // The digits are hours, minutes and seconds without separators: 13000 for 1:30:00, 20530 for
    // 2:05:30, and 09999 for the command's 0:99:99.
    const char* Digits; // the main window's running-time digits
    const char* Size;
    const char* Audio;
    const char* Fps;
    int Width, Height;
    const char* Kbps;
    const char* Lamp;
};

// The calculator's worked examples and their variations.
const BitrateCase BitrateCases[] = {
    {"",
     {"--duration", "1:30:00", "--size", "700", "--fps", "25", "--frame-size", "640x272"},
     "13000",
     "700",
     "128",
     "25",
     640,
     272,
     "946",
     "yellow"},
    {"audio type=0\n",
     {"--duration", "1:30:00", "--size", "700", "--fps", "25", "--frame-size", "640x272"},
     "13000",
     "700",
     "128",
     "25",
     640,
     272,
     "944",
     "yellow"},
    {"standard avi=0\n",
     {"--duration", "1:30:00", "--size", "4400", "--audio", "192", "--fps", "29.97", "--frame-size",
      "720x480"},
     "13000",
     "4400",
     "192",
     "29.97",
     720,
     480,
     nullptr,
     "green"},
    {"calculate overhead=0\naudio type=1\n",
     {"--duration", "2:05:30", "--size", "1400", "--audio", "0", "--fps", "24000/1001",
      "--frame-size", "512x288"},
     "20530",
     "1400",
     "0",
     "23.976",
     512,
     288,
     nullptr,
     "green"},
    {"use frames=0\naudio interleave=40\n",
     {"--duration", "0:99:99", "--size", "350.5", "--fps", "50", "--frame-size", "320x240"},
     "09999",
     "350.5",
     "128",
     "50",
     320,
     240,
     nullptr,
     "red"},
};

// Each case puts its overhead lines in both settings before running, so the command and the window
// compute alike. The kbit/s is checked only where the table gives it (946 by default, 944 with
// audio type=0). The lamp and the window comparison are checked for every case.
TEST_F(CalculatorCommands, BitrateGivesTheMainWindowsFigures) {
    for (const BitrateCase& Case : BitrateCases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        // An empty Case.Settings leaves only the section header.
        PutBothSettings(QByteArray("[Overhead]\n") + Case.Settings);
        const Result Run = Kadrel(QStringList{"bitrate", "--json"} + Case.Arguments);
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        const QJsonObject Figures = Run.Json();
        if (Case.Kbps) {
            EXPECT_EQ(QString::number(Figures["video_kbps"].toInteger()), Case.Kbps);
        }
        EXPECT_EQ(Figures["bits_per_pixel_lamp"].toString(), Case.Lamp);
        EXPECT_EQ(
            MainBitrate(Case.Digits, Case.Size, Case.Audio, Case.Fps, Case.Width, Case.Height),
            QStringList({QString::number(Figures["video_kbps"].toInteger()),
                         QString::number(Figures["video_kb"].toInteger()),
                         FloatToText(Figures["bits_per_pixel"].toDouble(), 3)}));
    }
}

// This covers the plain-text layout, a notice on standard error that still exits 0, and an error
// that fails both the command and the window.
TEST_F(CalculatorCommands, BitrateShowsTheOverheadAndTheNoticeAndTheOptionsErrors) {
    const Result Plain = Kadrel({"bitrate", "--duration", "1:30:00", "--size", "700", "--fps", "25",
                                 "--frame-size", "640x272"});
    ASSERT_EQ(Plain.Status, 0);
    // 135000 frames is 1:30:00, which is 5400 s at 25 f/s; every label is padded to the same
    // column.
    EXPECT_EQ(QString::fromUtf8(Plain.Out), "Frames          135000\n"
                                            "Overhead        6328 kB\n"
                                            "Video size      624072 kB\n"
                                            "Video bitrate   946 kbit/s\n"
                                            "Bits per pixel  0.218 (yellow) at 640 x 272\n");
    EXPECT_TRUE(Plain.Err.isEmpty());

    // With standard avi=0 and a 700 MB target, a notice goes to standard error; the run still
    // exits 0 and the bitrate stays 946.
    PutBothSettings("[Overhead]\nstandard avi=0\n");
    const Result Notice =
        Kadrel({"bitrate", "--duration", "1:30:00", "--size", "700", "--fps", "25", "--json"});
    EXPECT_EQ(Notice.Status, 0);
    EXPECT_EQ(Notice.Err, "kadrel: Actually, there is no need to enable OpenDML indexes for "
                          "files <= 2GB.\nThis option will be ignored.\n");
    EXPECT_EQ(Notice.Json()["video_kbps"].toInteger(), 946);

    // With audio interleave=0 the command exits 1 with the division message, and the window
    // records the same text in Scripted.Errors when SetResolution recalculates.
    PutBothSettings("[Overhead]\naudio interleave=0\n");
    const Result Zero =
        Kadrel({"bitrate", "--duration", "1:30:00", "--size", "700", "--fps", "25"});
    EXPECT_EQ(Zero.Status, 1);
    EXPECT_EQ(Zero.Err, "kadrel: Floating point division by zero\n");
    Guarded([] { Kadrel_Main->SetResolution(640, 272); });
    EXPECT_EQ(Scripted.Errors, QStringList{"Floating point division by zero"});
}

} // namespace
