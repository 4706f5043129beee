/*
 * Exercises the save window's format combo and what each format does to the rest of the window.
 * ScriptFormatWindow adds a bitrate and one VOB file to the ScriptWindow job, and OnVob turns that
 * project job into one on the VOB itself. Each test opens the window modally, often several times
 * in a row. Through Choose it picks formats as a user would, then checks titles, enabled controls,
 * file dialog requests, written files and their execute bits, the clipboard, and the errors and
 * messages that Scripted records. State kept between opens, such as a format chosen by hand or the
 * last folder saved to, is part of what is tested.
 */
#include "save_window_fixture.h"

#include "output/ffmpeg_command.h"
#include "output/vpy_script.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardItemModel>

namespace {

// The format choice of the script window: which formats a source allows, what the window
// shows for each, and what Save and Copy give.
class ScriptFormatWindow : public ScriptWindow {
protected:
    void SetUp() override {
        ScriptWindow::SetUp();
        Given.Bitrate = {946, 128, 700};
        // Files names the VOB even while the job is on the project, so OnVob only has to point
        // Path at it.
        Given.Source.Files = {Folder.filePath(QStringLiteral("VTS_01_1.VOB"))};
        Given.Source.FrameRate = Fraction(25, 1);
    }
    // Turns the job into one on the VOB file itself.
    void OnVob() {
        Given.Source.Kind = SourceKind::ProgramStream;
        Given.Source.Path = Given.Source.Files[0];
    }
    // Reads the enabled flag of the model item at index int(Format). This relies on the combo's
    // model being a QStandardItemModel whose items follow the order of ScriptFormat.
    static bool Offered(Ui::TKadrel_Save& F, ScriptFormat Format) {
        const auto* Items = qobject_cast<QStandardItemModel*>(F.cFormat->model());
        return Items->item(int(Format))->isEnabled();
    }
    // Picks Format as the user does.
    static void Choose(Ui::TKadrel_Save& F, ScriptFormat Format) {
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's pick.
        // Emitting it by hand makes the window treat the change as chosen by hand.
        F.cFormat->setCurrentIndex(int(Format));
        emit F.cFormat->activated(int(Format));
    }
    // Only the execute bits are kept, so a file with none compares as empty, which reads as false.
    static QFileDevice::Permissions ExecuteBits(const QString& Path) {
        return QFile::permissions(Path) &
               (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
};

// Walks the sequence of opens. A project defaults to AviSynth. A hand pick of HandBrake survives
// when the job switches to a VOB. A hand pick of AviSynth falls back to VapourSynth, the first
// format that fits, on a VOB, and returns once the job is a project again.
TEST_F(ScriptFormatWindow, OffersAviSynthForAProjectOnlyAndKeepsTheFormatChosenByHand) {
    Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
        EXPECT_EQ(F.Label4->text(), "Format:");
        EXPECT_EQ(F.bCopy->text(), "Copy");
        // Four entries, in the order of the ScriptFormat values that Offered and Choose index by.
        ASSERT_EQ(F.cFormat->count(), 4);
        EXPECT_EQ(F.cFormat->itemText(0), "AviSynth script (.avs)");
        EXPECT_EQ(F.cFormat->itemText(1), "VapourSynth script (.vpy)");
        EXPECT_EQ(F.cFormat->itemText(2), "ffmpeg command (.sh)");
        EXPECT_EQ(F.cFormat->itemText(3), "HandBrake command (.sh)");
        EXPECT_EQ(F.cFormat->currentIndex(), 0);
        EXPECT_TRUE(Offered(F, ScriptFormat::AviSynth));
        EXPECT_EQ(W.windowTitle(), "Save AVS script");
        EXPECT_TRUE(F.bCopy->isEnabled());
        Choose(F, ScriptFormat::HandBrake);
        EXPECT_EQ(W.windowTitle(), "Save HandBrake command");
    });
    OnVob();
    Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
        EXPECT_FALSE(Offered(F, ScriptFormat::AviSynth));
        EXPECT_EQ(F.cFormat->currentIndex(), int(ScriptFormat::HandBrake));
        Choose(F, ScriptFormat::Ffmpeg);
        EXPECT_EQ(W.windowTitle(), "Save ffmpeg command");
        // The proposed name follows the video; its folder is the current one.
        EXPECT_EQ(F.AvsEdit->text(), "VTS_01_1");
        // Compared with the canonical form of the temporary folder, since the current path comes
        // back resolved.
        EXPECT_EQ(QDir::currentPath(), QDir(Folder.path()).canonicalPath());
    });
    // AviSynth, chosen by hand for a project, is not offered for a video; VapourSynth, the
    // first format that fits, is chosen then, and AviSynth comes back with a project.
    Given.Source.Kind = SourceKind::Project;
    Given.Source.Path = Folder.filePath(QStringLiteral("movie.d2v"));
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) { Choose(F, ScriptFormat::AviSynth); });
    OnVob();
    Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
        EXPECT_EQ(F.cFormat->currentIndex(), int(ScriptFormat::VapourSynth));
        EXPECT_EQ(W.windowTitle(), "Save VapourSynth script");
    });
    Given.Source.Kind = SourceKind::Project;
    Given.Source.Path = Folder.filePath(QStringLiteral("movie.d2v"));
    Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
        EXPECT_EQ(F.cFormat->currentIndex(), int(ScriptFormat::AviSynth));
        EXPECT_EQ(W.windowTitle(), "Save AVS script");
    });
    // None of the five opens reported an error.
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

// movie.wav next to movie.d2v is proposed as the audio track. The field and its picker are enabled
// exactly where the format's TakesWav is set, and the text stays in place while they are disabled.
TEST_F(ScriptFormatWindow, OffersTheAudioTrackToTheFormatsThatTakeOne) {
    Put(QStringLiteral("movie.wav"), "RIFF");
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
        for (const ScriptFormatInfo& Info : ScriptFormats()) {
            Choose(F, Info.Format);
            EXPECT_EQ(F.AudioEdit->isEnabled(), Info.TakesWav) << Info.Key.toStdString();
            EXPECT_EQ(F.SoundPicker->isEnabled(), Info.TakesWav) << Info.Key.toStdString();
            // The track stays for the next format that takes one.
            EXPECT_EQ(F.AudioEdit->text(), "movie.wav");
        }
    });
}

TEST_F(ScriptFormatWindow, ThePickerAndTheSavedNameFollowTheFormat) {
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
        for (const ScriptFormatInfo& Info : ScriptFormats()) {
            Choose(F, Info.Format);
            // Each click records a file dialog request carrying that format's single filter and
            // its default extension.
            QTest::mouseClick(F.SavePicker, Qt::LeftButton);
            ASSERT_FALSE(Scripted.FileDialogRequests.empty());
            EXPECT_EQ(Scripted.FileDialogRequests.back().Filters, QStringList{Info.Filter});
            EXPECT_EQ(Scripted.FileDialogRequests.back().DefaultExt, Info.Extension);
        }
    });
    // One request per format, four in all.
    EXPECT_EQ(Scripted.FileDialogRequests.size(), 4u);

    // A name with another extension has it replaced by the format's.
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
        Choose(F, ScriptFormat::VapourSynth);
        // Under VapourSynth the typed ".avs" is replaced, so cut.vpy is written. Unlike the
        // commands, it is written without execute bits.
        F.AvsEdit->setText(QStringLiteral("cut.avs"));
        F.SaveButton->click();
    });
    EXPECT_TRUE(QFile::exists(Folder.filePath(QStringLiteral("cut.vpy"))));
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("cut.avs"))));
    EXPECT_FALSE(ExecuteBits(Folder.filePath(QStringLiteral("cut.vpy"))));
}

TEST_F(ScriptFormatWindow, SavesAnExecutableCommandNamingEveryFileByItsFullPath) {
    OnVob();
    Put(QStringLiteral("VTS_01_1 de.wav"), "RIFF");
    EXPECT_EQ(Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
                  Choose(F, ScriptFormat::Ffmpeg);
                  EXPECT_EQ(F.AudioEdit->text(), "VTS_01_1 de.wav");
                  // Lanczos changes the resizer, so the expected job must carry Resizer::Lanczos
                  // as well as the WAV's full path for the written text to match.
                  F.Lanczos->click();
                  F.SaveButton->click();
              }),
              QDialog::Accepted);
    // Named by its format, so the HandBrake command of the same film does not replace it.
    const QString Script = Folder.filePath(QStringLiteral("VTS_01_1.ffmpeg.sh"));
    EncodeJob Expected = Given;
    Expected.Size.Resize = Resizer::Lanczos;
    Expected.Wav = Folder.filePath(QStringLiteral("VTS_01_1 de.wav"));
    // The file holds exactly FfmpegCommandText of the expected job, given the script's own path,
    // as UTF-8.
    EXPECT_EQ(Read(QStringLiteral("VTS_01_1.ffmpeg.sh")),
              FfmpegCommandText(Expected, Script).toUtf8());
    EXPECT_EQ(ExecuteBits(Script),
              QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    EXPECT_TRUE(Scripted.Errors.isEmpty());
    // The notice tells where the command lies, how to run it and where the video lands.
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Information);
    // The notice must name the script's path, the "sh <path>" line that runs it, and the AVI that
    // lands next to the video.
    for (const QString& Told :
         {Script, QStringLiteral("sh ") + Script, Folder.filePath(QStringLiteral("VTS_01_1.avi"))})
        EXPECT_TRUE(Scripted.Messages[0].Text.contains(Told)) << Told.toStdString();

    // A second Save asks first, as for a script.
    Scripted.MessageAnswers.push_back(MessageAnswer::No);
    EXPECT_EQ(SaveAs(QStringLiteral("VTS_01_1")), QDialog::Rejected);
    ASSERT_EQ(Scripted.Messages.size(), 2u);
    EXPECT_EQ(Scripted.Messages[1].Text, "File already exists, overwrite?");

    // The save dialog opens in the folder the last script went to.
    const QString Elsewhere = Folder.filePath(QStringLiteral("scripts"));
    ASSERT_TRUE(QDir().mkpath(Elsewhere));
    // An absolute path typed in the name field saves there. The format is still ffmpeg from the
    // first open, so the suffix is .ffmpeg.sh.
    EXPECT_EQ(SaveAs(Elsewhere + QStringLiteral("/film")), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(Elsewhere + QStringLiteral("/film.ffmpeg.sh")));
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
        Choose(F, ScriptFormat::HandBrake);
        QTest::mouseClick(F.SavePicker, Qt::LeftButton);
    });
    ASSERT_FALSE(Scripted.FileDialogRequests.empty());
    // The picker's proposal combines the folder of the last save, the video's base name and the
    // HandBrake suffix.
    EXPECT_EQ(Scripted.FileDialogRequests.back().FileName,
              Elsewhere + QStringLiteral("/VTS_01_1.handbrake.sh"));
}

TEST_F(ScriptFormatWindow, CopyPutsTheTextOnTheClipboardAndWritesNothing) {
    Put(QStringLiteral("movie.wav"), "RIFF");
    const QStringList Files = QDir(Folder.path()).entryList(QDir::Files);
    // Copy leaves the window open, so closing it without Save gives Rejected, and no file appears
    // in the folder.
    EXPECT_EQ(Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
                  Choose(F, ScriptFormat::VapourSynth);
                  F.bCopy->click();
                  EXPECT_TRUE(W.isVisible());
              }),
              QDialog::Rejected);
    EncodeJob Expected = Given;
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              VpyScriptText(Expected, Folder.filePath(QStringLiteral("movie.vpy"))));
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), Files);

    // The AviSynth text is the one Save would write.
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
        Choose(F, ScriptFormat::AviSynth);
        F.bCopy->click();
    });
    // The AviSynth text names files relative to the folder, ends its lines with CRLF, dubs the WAV
    // over the video, and resizes with BilinearResize because Given leaves the resizer at its
    // default.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "video = MPEG2Source(\"movie.d2v\")\r\naudio = WAVSource(\"movie.wav\")\r\n"
              "AudioDub(video, audio)\r\nBilinearResize(640, 352)\r\n");
    // No name, nothing to copy.
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
        // With an empty name Copy is disabled.
        F.AvsEdit->clear();
        EXPECT_FALSE(F.bCopy->isEnabled());
    });
}

TEST_F(ScriptFormatWindow, AJobTheFormatCannotWriteShowsWhyAndWritesNothing) {
    OnVob();
    // With no video bitrate HandBrake cannot write the job. Save and Copy each report the same
    // error once, and the folder's file list stays the same.
    Given.Bitrate.VideoKbps = 0;
    const QStringList Files = QDir(Folder.path()).entryList(QDir::Files);
    EXPECT_EQ(Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
                  Choose(F, ScriptFormat::HandBrake);
                  F.SaveButton->click();
                  F.bCopy->click();
              }),
              QDialog::Rejected);
    ASSERT_EQ(Scripted.Errors.size(), 2);
    EXPECT_TRUE(Scripted.Errors[0].startsWith("No video bitrate is computed"));
    EXPECT_EQ(Scripted.Errors[1], Scripted.Errors[0]);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), Files);
}

} // namespace
