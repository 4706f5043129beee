/*
 * Checks the `script` command of kadrel against the windows. For each job the test first drives
 * the crop, main and save windows to write a script, then runs the command line with the matching
 * flags and compares the two files byte for byte. The fixture puts back the working directory,
 * which the save window changes. Further tests cover printing to standard output, refused argument
 * sets with their exit status and message, the scan choice, and the container and codec choices.
 */
#include "cli_fixture.h"

#include "app/main_window.h"
#include "output/save_window.h"

#include "bitrate/options_window.h"
#include "ui_options_window.h"
#include "ui_save_window.h"

#include <QDir>
#include <QFileInfo>

// kadrel script against the script window's file for the same job.

namespace {

class ScriptCommand : public CommandLineTest {
protected:
    // Restoring the folder here matters because a failing ASSERT returns from the test body early
    // and skips the in-loop `QDir::setCurrent(Before)`. Doing it before the base TearDown means
    // the process is back where it started whatever path the test took.
    void TearDown() override {
        // The script window moves the process into the project's folder.
        QDir::setCurrent(Before);
        CommandLineTest::TearDown();
    }

    // A project of one generated VOB in a folder of its own.
    QString MakeProject(const QString& Name) {
        // The same name gives the same path each time, so every call rewrites the one project file
        // in place.
        const QString File = Temp(Name);
        WriteProjectFile(File, {Film()});
        return File;
    }

    // This is initialised when the fixture is constructed, before SetUp and the test body run, so
    // it holds the folder from before any window moved the process.
    const QString Before = QDir::currentPath();
};

// Margins are typed into the crop window in the order eX1, eX2, eY1, eY2, while Arguments holds
// the command-line flags for the same job, including its `--frame-size`.
struct ScriptCase {
    QStringList Margins; // eX1, eX2, eY1, eY2
    const char* Resizer; // the window's radio button
    QStringList Arguments;
    // When true, a stub WAV is written beside the project and the command is given it with
    // `--wav`.
    bool Wav;
};

// The `--crop` order is eX1, eY1, eX2, eY2, not the margin order. In the third case the margins 1,
// 0, 31, 33 become "1,31,0,33". The first case gives no `--crop` and no `--resizer`, against zero
// margins and the Bilinear button, so these are the command's defaults.
const ScriptCase Cases[] = {
    {{"0", "0", "0", "0"}, "Bilinear", {"--frame-size", "640x352"}, false},
    {{"8", "8", "2", "5"},
     "Bicubic",
     {"--crop", "8,2,8,5", "--frame-size", "512x384", "--resizer", "bicubic"},
     true},
    {{"1", "0", "31", "33"},
     "Lanczos",
     {"--crop", "1,31,0,33", "--frame-size", "352x176", "--resizer", "lanczos"},
     false},
};

TEST_F(ScriptCommand, WritesWhatTheScriptWindowWrites) {
    for (const ScriptCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        // The project and its folder are remade for each case, so each case starts from a fresh
        // project file.
        const QString Project = MakeProject(QStringLiteral("movie.d2v"));
        const QString Wav = Temp("movie.wav");
        // Removed first, so that a case without `--wav` finds no WAV beside the project left over
        // from the case before.
        QFile::remove(Wav);
        if (Case.Wav)
            WriteTestFile(Wav, "RIFF");

        // The road through the windows: open, crop, a frame size, Save.
        Show(Kadrel_Crop);
        // Each margin box is filled through Type, as a user would enter it, before the frame size
        // is set.
        Open(Project, ProjectFilter);
        for (int I = 0; I < 4; ++I)
            Type(QList<QLineEdit*>{Form().eX1, Form().eX2, Form().eY1, Form().eY2}[I],
                 Case.Margins[I]);
        // The size comes from the case's own `--frame-size` value, so the window and the command
        // cannot disagree. For example, "512x384" splits into 512 and 384.
        const QStringList Size =
            Case.Arguments[Case.Arguments.indexOf("--frame-size") + 1].split('x');
        Kadrel_Main->SetResolution(Size[0].toInt(), Size[1].toInt());
        // The save dialog runs modally, so its steps are queued before Save is clicked and run
        // once it shows. Capturing Case by reference is valid because the dialog opens and closes
        // within this iteration.
        Scripted.ModalScripts.push_back([&](QDialog&) {
            Ui::TKadrel_Save& F = Kadrel_Save->ui();
            // The radio button is found by its object name, which is the Resizer text as given.
            Kadrel_Save->findChild<QRadioButton*>(QLatin1String(Case.Resizer))->click();
            // The name "window" makes the dialog write window.avs, which is read back below from
            // the temp folder.
            F.AvsEdit->setText(QStringLiteral("window"));
            F.SaveButton->click();
        });
        emit MainForm().bSave->clicked();
        // Any message box the windows raised is collected in Scripted.Errors, and an empty list
        // means the save went through.
        ASSERT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(' ').toStdString();
        // This is put back before the command runs, because the save window moved the process into
        // the project's folder.
        QDir::setCurrent(Before);

        // The command writes command.avs into the same temp folder as window.avs, so both scripts
        // lie beside the project.
        QStringList Arguments{"script", Project, "--format", "avs", "-o", Temp("command.avs")};
        if (Case.Wav)
            Arguments << "--wav" << Wav;
        // The case's flags come last, after the project, format, output and any `--wav`.
        const Result Run = Kadrel(Arguments + Case.Arguments);
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        QFile Window(Temp("window.avs")), Command(Temp("command.avs"));
        ASSERT_TRUE(Window.open(QIODevice::ReadOnly));
        ASSERT_TRUE(Command.open(QIODevice::ReadOnly));
        // The two scripts must match exactly, line ends included.
        EXPECT_EQ(Command.readAll(), Window.readAll());
    }
}

// Key is the `--format` value. Name is the file the save window writes when its name box holds
// "job", with a suffix for each format.
struct FormatCase {
    ScriptFormat Format;
    const char* Key;
    const char* Name; // the script's file name
};

// The video formats on an MPEG file, whose running time the crop window
// hands the main window, so both work the bitrate out for the same time.
TEST_F(ScriptCommand, WritesEveryVideoFormatAsTheScriptWindowDoes) {
    const QString File = Video("film.mpg", FilmSpec());
    // Both the window and the command write their script into the video's own folder.
    const QDir Folder = QFileInfo(File).dir();
    const FormatCase Formats[] = {{ScriptFormat::VapourSynth, "vpy", "job.vpy"},
                                  {ScriptFormat::Ffmpeg, "ffmpeg", "job.ffmpeg.sh"},
                                  {ScriptFormat::HandBrake, "handbrake", "job.handbrake.sh"}};
    for (const FormatCase& Case : Formats) {
        SCOPED_TRACE(Case.Key);
        const QString Script = Folder.filePath(QLatin1String(Case.Name));
        // A file left by an earlier run or case is removed, so the read below can only see this
        // case's output.
        QFile::remove(Script);
        Show(Kadrel_Crop);
        Open(File, MpegFilter);
        // Margins of 8 on the sides and 16 at top and bottom match `--crop 8,16,8,16` in the eX1,
        // eY1, eX2, eY2 order.
        for (QLineEdit* Edit : {Form().eX1, Form().eX2})
            Type(Edit, "8");
        for (QLineEdit* Edit : {Form().eY1, Form().eY2})
            Type(Edit, "16");
        // The size of 2 and the audio of 96 typed here match `--size 2` and `--audio 96` below, so
        // both sides work out the same bitrate.
        MainForm().eSize->setText("2");
        MainForm().eAudio->setText("96");
        Kadrel_Main->SetResolution(320, 240);
        // HandBrake writes no AVI: the window is given what the command line takes for it.
        if (Case.Format == ScriptFormat::HandBrake) {
            Ui::TKadrel_Opt& O = Kadrel_Opt->ui();
            // These three choices are what the command uses for HandBrake when it is given no
            // container or codecs; the later test expects "-f av_mkv -e x264" for a bare `--format
            // handbrake`.
            O.cContainer->setCurrentIndex(int(Container::Matroska));
            O.cVideoCodec->setCurrentIndex(int(VideoCodec::H264));
            O.cAudioCodec->setCurrentIndex(int(AudioCodec::Aac));
        }
        Scripted.ModalScripts.push_back([&](QDialog&) {
            Ui::TKadrel_Save& F = Kadrel_Save->ui();
            F.cFormat->setCurrentIndex(int(Case.Format));
            // `setCurrentIndex` does not emit activated, the signal a user's choice sends, so the
            // test emits it itself for the dialog to react to the format.
            emit F.cFormat->activated(int(Case.Format));
            F.Bicubic->click();
            F.AvsEdit->setText("job");
            F.SaveButton->click();
        });
        emit MainForm().bSave->clicked();
        ASSERT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(' ').toStdString();
        QDir::setCurrent(Before);
        QFile Window(Script);
        ASSERT_TRUE(Window.open(QIODevice::ReadOnly));
        const QByteArray Written = Window.readAll();
        Window.close();
        // The window's bytes are kept in Written and the file is deleted, so the command's file
        // found next can only be its own.
        QFile::remove(Script);

        const Result Run = Kadrel({"script", File, "--format", Case.Key, "--crop", "8,16,8,16",
                                   "--frame-size", "320x240", "--resizer", "bicubic", "--size", "2",
                                   "--audio", "96", "-o", Script});
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        QFile Command(Script);
        ASSERT_TRUE(Command.open(QIODevice::ReadOnly));
        EXPECT_EQ(Command.readAll(), Written);
        // Only the shell-script formats (names ending in .sh) must come out executable; the .vpy
        // must not.
        EXPECT_EQ(QFileInfo(Script).isExecutable(), QString::fromLatin1(Case.Name).endsWith(".sh"));
    }
}

TEST_F(ScriptCommand, PrintsTheScriptWithTheProjectsFullPath) {
    const QString Project = MakeProject(QStringLiteral("film.d2v"));
    const Result Run = Kadrel(
        {"script", Project, "--format", "avs", "--frame-size", "640x352", "--crop", "0,8,0,8"},
        QDir::tempPath());
    ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
    EXPECT_EQ(Run.Out, QStringLiteral("MPEG2Source(\"%1\")\r\n"
                                      "BilinearResize(640, 352, 0, 8, 352, 272)\r\n")
                           .arg(Project)
                           .toUtf8());

    // A track beside the project, which the printed script does not lie
    // beside, goes by its full path too.
    const QString Wav = Temp("film.wav");
    // Only the RIFF tag is written; the command is expected to accept the file as a track without
    // reading further.
    WriteTestFile(Wav, "RIFF");
    const Result Dubbed =
        Kadrel({"script", Project, "--format", "avs", "--frame-size", "640x352", "--wav", Wav},
               QDir::tempPath());
    ASSERT_EQ(Dubbed.Status, 0) << Dubbed.Err.toStdString();
    EXPECT_TRUE(
        Dubbed.Out.contains(QStringLiteral("audio = WAVSource(\"%1\")\r\n").arg(Wav).toUtf8()))
        << Dubbed.Out.toStdString();
}

// Status 2 is given for flags that are missing, malformed or in conflict. Status 1 is given for
// well-formed requests the source or files cannot satisfy.
struct RefusedCase {
    QStringList Arguments; // after "script FILE"
    int Status;
    const char* Message;
};

TEST_F(ScriptCommand, RefusesWhatCannotBeWrittenAndWritesNothing) {
    const QString Project = MakeProject(QStringLiteral("film.d2v"));
    const QString Output = Temp("film.avs");
    // Good on its own writes Output. Each case appends to it, and a repeated flag such as
    // `--format` takes the later value; that is why "avs" followed by "mkv" is refused.
    const QStringList Good{"--format", "avs", "--frame-size", "640x352", "-o", Output};
    const RefusedCase Refused[] = {
        {{"--format", "avs", "-o", Output}, 2, "script: --frame-size is missing"},
        {{"--frame-size", "640x352", "-o", Output}, 2, "script: --format is missing"},
        {Good + QStringList{"--format", "mkv"}, 2, "--format \"mkv\" is not one of"},
        {Good + QStringList{"--bitrate", "900", "--size", "700"}, 2,
         "--bitrate and --size cannot be given together"},
        {Good + QStringList{"--format", "ffmpeg"}, 2, "--format ffmpeg needs --bitrate or --size"},
        {Good + QStringList{"--crop", "8,8,8"}, 2, "--crop \"8,8,8\" is not four margins"},
        {Good + QStringList{"--resizer", "spline"}, 2, "--resizer \"spline\" is not one of"},
        {Good + QStringList{"--scan", "weave"}, 2, "--scan \"weave\" is not one of"},
        {Good + QStringList{"--crop", "0,144,0,144"}, 1,
         "The crop margins leave no picture to resize"},
        {Good + QStringList{"--wav", Temp("none.wav")}, 1, "does not exist"},
        {Good + QStringList{"--title", "2"}, 1, "\"film.d2v\" has no title or program 2"},
    };
    // Every case must also leave no Output behind, so a refusal never writes a partial script.
    for (const RefusedCase& Case : Refused) {
        SCOPED_TRACE(Case.Message);
        const Result Run = Kadrel(QStringList{"script", Project} + Case.Arguments);
        EXPECT_EQ(Run.Status, Case.Status);
        EXPECT_TRUE(Run.Err.contains(Case.Message)) << Run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(Output));
    }
    // Film() is the generated VOB itself, not a DGIndex project. The AviSynth format is refused
    // for it with status 1 and exactly this message on standard error.
    const Result OnVideo = Kadrel({"script", Film(), "--format", "avs", "--frame-size", "640x352"});
    EXPECT_EQ(OnVideo.Status, 1);
    EXPECT_EQ(OnVideo.Err, "kadrel: An AviSynth script applies to DGIndex projects only\n");
}

// The source's scan decides what the command does with it unless --scan says otherwise.
TEST_F(ScriptCommand, FollowsTheSourcesScanOrTheOneAskedFor) {
    // Only `--scan` differs between the cases, and the ffmpeg command is printed to standard
    // output for inspection.
    const QStringList Job{"script",       Film(),    "--format",  "ffmpeg",
                          "--frame-size", "320x240", "--bitrate", "900"};
    const struct {
        QStringList Scan;
        const char* Filter;
        const char* Rate;
    } Cases[] = {
        {{}, "-vf scale=", "-r 25/1"},
        {{"--scan", "deinterlace"}, "-vf bwdif=", "-r 25/1"},
        {{"--scan", "inverse_telecine"}, "-vf fieldmatch=", "-r 20/1"},
        {{"--scan", "none"}, "-vf scale=", "-r 25/1"},
    };
    for (const auto& Case : Cases) {
        const Result Run = Kadrel(Job + Case.Scan);
        ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
        EXPECT_TRUE(Run.Out.contains(Case.Filter)) << Run.Out.toStdString();
        EXPECT_TRUE(Run.Out.contains(Case.Rate)) << Run.Out.toStdString();
    }
}

// The container and codecs: each name chosen, what a new container defaults to, what AVI
// cannot hold and what HandBrake cannot write refused with a reason.
TEST_F(ScriptCommand, WritesTheChosenContainerAndCodecsAndRefusesWhatCannotBe) {
    // With no `--container`, the job is an AVI. The first case shows that this defaults to MPEG-4
    // Part 2 tagged XVID, while Matroska defaults to x264 video and AAC audio.
    const QStringList Job{"script", Film(), "--frame-size", "320x240", "--bitrate", "900"};
    const struct {
        QStringList Arguments;
        int Status;
        const char* Text; // in the script, or in the message of a refusal
    } Cases[] = {
        {{"--format", "ffmpeg"}, 0, "-c:v mpeg4 -vtag XVID"},
        {{"--format", "ffmpeg", "--container", "mkv"}, 0, "-c:v libx264"},
        {{"--format", "ffmpeg", "--container", "mkv"}, 0, "-c:a:0 aac"},
        {{"--format", "ffmpeg", "--container", "mp4", "--codec", "h265"}, 0, "-tag:v hvc1"},
        {{"--format", "ffmpeg", "--container", "mkv", "--codec", "av1"}, 0, "-c:v libsvtav1"},
        {{"--format", "ffmpeg", "--container", "mkv", "--audio-codec", "copy"}, 0, "-c:a:0 copy"},
        {{"--format", "handbrake"}, 0, "-f av_mkv -e x264"},
        {{"--format", "handbrake", "--container", "mp4", "--codec", "av1", "--audio-codec", "opus"},
         0,
         "-f av_mp4 -e svt_av1"},
        {{"--format", "ffmpeg", "--codec", "h264"}, 1, "An AVI file holds MPEG-4 Part 2 video"},
        {{"--format", "ffmpeg", "--audio-codec", "opus"}, 1, "An AVI file holds MP3"},
        {{"--format", "ffmpeg", "--anamorphic"}, 1, "no place for the pixel aspect"},
        {{"--format", "handbrake", "--container", "avi"}, 1, "HandBrake writes no AVI files"},
        {{"--format", "ffmpeg", "--container", "ogg"}, 2, "--container \"ogg\" is not one of"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const Result Run = Kadrel(Job + Case.Arguments);
        EXPECT_EQ(Run.Status, Case.Status) << Run.Err.toStdString();
        // A success is checked on the printed script and a refusal on its message, with both
        // streams shown if it fails.
        EXPECT_TRUE((Case.Status == 0 ? Run.Out : Run.Err).contains(Case.Text))
            << Run.Out.toStdString() << Run.Err.toStdString();
    }
}

} // namespace
