/*
 * Tests the dialog that saves an AviSynth script, through a fixture that shows it with Open and
 * saves a typed name with SaveAs. Open takes a callback that gets the window and its generated UI,
 * runs one showing, and returns the dialog's result. Put and Read touch files in the temporary
 * project Folder. Given holds the source and crop the window is fed. Scripted records the
 * messages, errors and popups raised, and hands out the menu choices, file dialog answers and
 * confirmation answers queued before the click that asks for them.
 */
#include "output/script_format.h"
#include "save_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QMenu>

namespace {

TEST_F(ScriptWindow, StartsCollapsedAndTheExpanderTogglesTheFilterPanel) {
    TKadrel_Save& W = *Kadrel_Save;
    Ui::TKadrel_Save& F = W.ui();
    EXPECT_EQ(W.windowTitle(), "Save AVS script");
    EXPECT_EQ(F.Label1->text(), "Audio track:");
    EXPECT_EQ(F.Label2->text(), "Save as:");
    EXPECT_EQ(F.Label3->text(), "Resize algorithm:");
    EXPECT_EQ(F.Bilinear->text(), "Bilinear resize");
    EXPECT_EQ(F.Bicubic->text(), "Bicubic resize (sharper image)");
    EXPECT_EQ(F.Lanczos->text(), "Lanczos resize (even sharper)");
    EXPECT_EQ(F.SaveButton->text(), "Save");
    EXPECT_TRUE(F.Bilinear->isChecked());
    EXPECT_FALSE(F.SaveButton->isEnabled());
    // Both arrow pictures are hidden holders whose pixmaps the Expander copies, so only the
    // Expander is ever seen.
    EXPECT_FALSE(F.HExp->isVisibleTo(&W));
    EXPECT_FALSE(F.VExp->isVisibleTo(&W));
    // With no WAV files in the folder, only the two fixed entries remain: the separator first and
    // the browse item last.
    EXPECT_EQ(Entries(), (QStringList{"N1", "Browse1"}));
    EXPECT_TRUE(W.WavPopup().actions().constFirst()->isSeparator());
    EXPECT_EQ(W.WavPopup().actions().constLast()->text(), "Browse...");

    const auto ExpectCollapsed = [&] {
        // Collapsed means the full height of 337 less the 113-pixel panel, so 224 high.
        EXPECT_EQ(W.size(), QSize(241, 337 - 113));
        EXPECT_FALSE(F.FiltersPanel->isVisibleTo(&W));
        EXPECT_EQ(F.MoreLess->text(), "More");
        EXPECT_EQ(F.Expander->pixmap().toImage(), F.HExp->pixmap().toImage());
        // The buttons and the bevel move up by that same 113 pixels: 300 becomes 187 and 289
        // becomes 176.
        EXPECT_EQ(F.SaveButton->y(), 300 - 113);
        EXPECT_EQ(F.bCopy->y(), 300 - 113);
        EXPECT_EQ(F.Bevel->y(), 289 - 113);
    };
    ExpectCollapsed();
    // The click on the expander undoes every collapsed measure: the window is 337 high again and
    // the panel is 113 high.
    Open([&](TKadrel_Save&, Ui::TKadrel_Save&) {
        QTest::mouseClick(F.Expander, Qt::LeftButton);
        EXPECT_EQ(W.size(), QSize(241, 337));
        EXPECT_TRUE(F.FiltersPanel->isVisible());
        EXPECT_EQ(F.FiltersPanel->height(), 113);
        EXPECT_EQ(F.MoreLess->text(), "Less");
        EXPECT_EQ(F.Expander->pixmap().toImage(), F.VExp->pixmap().toImage());
        EXPECT_NE(F.HExp->pixmap().toImage(), F.VExp->pixmap().toImage());
        EXPECT_EQ(F.SaveButton->y(), 300);
        EXPECT_EQ(F.bCopy->y(), 300);
        EXPECT_EQ(F.Bevel->y(), 289);
        // Lanczos is picked here so that the next showing can check the choice was kept.
        F.Lanczos->click();
    });
    // The panel's state and the resizer last from one showing to the next.
    Open([&](TKadrel_Save&, Ui::TKadrel_Save&) {
        EXPECT_TRUE(F.FiltersPanel->isVisible());
        EXPECT_TRUE(F.Lanczos->isChecked());
        QTest::mouseClick(F.Expander, Qt::LeftButton);
        ExpectCollapsed();
    });
    // Neither showing may raise an error.
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(ScriptWindow, ProposesTheProjectNameAndTheLastMatchingWavEachShowing) {
    // notes.txt is not a WAV and must never reach the popup; movie_de.WAV checks that the
    // extension's letter case does not matter.
    for (const char* Name : {"movie_de.WAV", "intro.wav", "movie.wav", "notes.txt"})
        Put(QLatin1String(Name), "RIFF");
    Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
        EXPECT_EQ(QDir::currentPath(), QDir(Folder.path()).canonicalPath());
        // The name is proposed from the project file movie.d2v, and a proposed name is enough to
        // enable Save.
        EXPECT_EQ(F.AvsEdit->text(), "movie");
        EXPECT_TRUE(F.SaveButton->isEnabled());
        // Of the WAVs holding "movie", movie_de.WAV is the last in name order, because '.' sorts
        // before '_'.
        EXPECT_EQ(F.AudioEdit->text(), "movie_de.WAV");
        // The popup lists the WAVs in reverse name order, followed by the two fixed entries.
        EXPECT_EQ(Entries(),
                  (QStringList{"movie_de.WAV", "movie.wav", "intro.wav", "N1", "Browse1"}));
        EXPECT_EQ(W.WavPopup().actions().constFirst()->text(), "movie_de.WAV");
        // These typed values must not survive: the next showing proposes again from the project
        // and the folder.
        F.AudioEdit->setText(QStringLiteral("typed.wav"));
        F.AvsEdit->setText(QStringLiteral("typed"));
    });
    // The working folder stays the project's folder after the window closes.
    EXPECT_EQ(QDir::currentPath(), QDir(Folder.path()).canonicalPath());

    // "zz movie & co.wav" sorts last and holds "movie", so it becomes the proposal; the spaces and
    // the "&" do not stop the match.
    Put(QStringLiteral("zz movie & co.wav"), "RIFF");
    Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
        EXPECT_EQ(F.AvsEdit->text(), "movie");
        EXPECT_EQ(F.AudioEdit->text(), "zz movie & co.wav");
        EXPECT_EQ(Entries(), (QStringList{"zz movie & co.wav", "movie_de.WAV", "movie.wav",
                                          "intro.wav", "N1", "Browse1"}));
        // Shown with a literal "&", not an accelerator letter.
        EXPECT_EQ(W.WavPopup().actions().constFirst()->text(), "zz movie && co.wav");
    });
}

TEST_F(ScriptWindow, WithoutWavFilesOffersOnlyBrowseAndWritesOneSourceLine) {
    // The click on Save closes the dialog as accepted, and the script is then read back from disk.
    EXPECT_EQ(Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
                  EXPECT_EQ(F.AudioEdit->text(), "");
                  EXPECT_EQ(Entries(), (QStringList{"N1", "Browse1"}));
                  F.SaveButton->click();
              }),
              QDialog::Accepted);
    // Without audio, the script is one source line plus the default bilinear resize to 640x352,
    // every line ending in CRLF.
    EXPECT_EQ(Read("movie.avs"), QByteArray("MPEG2Source(\"movie.d2v\")\r\n"
                                            "BilinearResize(640, 352)\r\n"));
    // Once closed, the window says where the script went.
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Information);
    // SavedNotice builds the expected notice from the format and the script's full path, so the
    // window and this check share one wording.
    EXPECT_EQ(Scripted.Messages[0].Text,
              SavedNotice(ScriptFormat::AviSynth, Folder.filePath(QStringLiteral("movie.avs"))));
    EXPECT_TRUE(Scripted.Messages[0].Text.contains(Folder.filePath(QStringLiteral("movie.avs"))));
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(ScriptWindow, TakesAWavFromThePopupOrFromTheOpenDialog) {
    Put(QStringLiteral("intro.wav"), "RIFF");
    Put(QStringLiteral("movie.wav"), "RIFF");
    Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
        // The queued choice picks the popup entry whose text is "intro.wav".
        Scripted.MenuChoices.push_back(QStringLiteral("intro.wav"));
        QTest::mouseClick(F.SoundPicker, Qt::LeftButton);
        ASSERT_EQ(Scripted.Popups.size(), 1u);
        EXPECT_EQ(Scripted.Popups[0].Menu, "WavPopup");
        EXPECT_EQ(F.AudioEdit->text(), "intro.wav");
        // After a pick, focus moves on to the name field.
        EXPECT_EQ(W.focusWidget(), F.AvsEdit);

        Scripted.MenuChoices.push_back(QStringLiteral("Browse1"));
        // The file dialog accepts and gives an absolute path, which goes into the audio field
        // unchanged.
        Scripted.FileDialogAnswers.push_back({true, QStringLiteral("/audio/track.wav"), 1});
        QTest::mouseClick(F.SoundPicker, Qt::LeftButton);
        EXPECT_EQ(F.AudioEdit->text(), "/audio/track.wav");

        // A cancelled dialog changes nothing.
        Scripted.MenuChoices.push_back(QStringLiteral("Browse1"));
        // Browse is chosen again with no file dialog answer queued, so the dialog counts as
        // cancelled.
        QTest::mouseClick(F.SoundPicker, Qt::LeftButton);
        EXPECT_EQ(F.AudioEdit->text(), "/audio/track.wav");
    });
}

TEST_F(ScriptWindow, WritesTheScriptToTheByte) {
    Put(QStringLiteral("movie.wav"), "RIFF");
    // A crop is set so that the resize line must carry the crop's numbers after the resizer's own
    // parameters.
    Given.Crop = {8, 8, 2, 5};
    EXPECT_EQ(Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
                  F.Bicubic->click();
                  F.SaveButton->click();
              }),
              QDialog::Accepted);
    // A matching WAV turns the script into named video and audio clips joined by AudioDub, and
    // Bicubic adds its two 0.33 parameters.
    EXPECT_EQ(Read("movie.avs"),
              QByteArray("video = MPEG2Source(\"movie.d2v\")\r\n"
                         "audio = WAVSource(\"movie.wav\")\r\n"
                         "AudioDub(video, audio)\r\n"
                         "BicubicResize(640, 352, 0.33, 0.33, 8, 2, 704, 568)\r\n"));
    // Only the notice of where the script went.
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Information);
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

// Only the last extension of the typed name is replaced ("my.cut.final" becomes "my.cut.avs"), and
// a name without one gets ".avs". A script written outside the project folder names the project by
// its full path, because the bare name would no longer resolve from there.
TEST_F(ScriptWindow, ReplacesOrAddsTheExtensionAndNamesTheProjectByFolderWhenNeeded) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("out")));
    const QByteArray Bare = "MPEG2Source(\"movie.d2v\")\r\nBilinearResize(640, 352)\r\n";
    const QByteArray Full =
        "MPEG2Source(\"" + Given.Source.Path.toUtf8() + "\")\r\nBilinearResize(640, 352)\r\n";
    const struct {
        const char* Typed;
        const char* Written;
        const QByteArray& Script;
    } Cases[] = {
        {"cut", "cut.avs", Bare},
        {"cut.txt", "cut.avs", Bare},
        {"my.cut.final", "my.cut.avs", Bare},
        {"out/part", "out/part.avs", Full},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(SaveAs(QLatin1String(Case.Typed)), QDialog::Accepted) << Case.Typed;
        EXPECT_EQ(Read(QLatin1String(Case.Written)), Case.Script) << Case.Typed;
    }
    // The typed extension never leaves a file of its own.
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("cut.txt"))));

    // A name picked in the save dialog is a full path.
    const QString Picked = Folder.filePath(QStringLiteral("out/picked"));
    EXPECT_EQ(Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
                  Scripted.FileDialogAnswers.push_back({true, Picked, 1});
                  QTest::mouseClick(F.SavePicker, Qt::LeftButton);
                  // The picked path is shown as it is, without ".avs"; the extension is added only
                  // when saving.
                  EXPECT_EQ(F.AvsEdit->text(), Picked);
                  F.SaveButton->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(Read(QStringLiteral("out/picked.avs")), Full);
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(ScriptWindow, AsksBeforeOverwritingAndKeepsTheFileOnNo) {
    Put(QStringLiteral("movie.avs"), "older\r\n");
    // The queued No answers the overwrite question, which leaves the dialog open, so it closes as
    // rejected.
    Scripted.MessageAnswers.push_back(MessageAnswer::No);
    EXPECT_EQ(SaveAs(QStringLiteral("movie")), QDialog::Rejected);
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Confirmation);
    EXPECT_EQ(Scripted.Messages[0].Text, "File already exists, overwrite?");
    EXPECT_EQ(Read("movie.avs"), QByteArray("older\r\n"));

    Scripted.MessageAnswers.push_back(MessageAnswer::Yes);
    EXPECT_EQ(SaveAs(QStringLiteral("movie")), QDialog::Accepted);
    // The second save asks once more and then gives the notice, so there are three messages: two
    // questions and one notice.
    ASSERT_EQ(Scripted.Messages.size(), 3u);
    EXPECT_EQ(Scripted.Messages[2].Kind, MessageKind::Information);
    EXPECT_EQ(Read("movie.avs"),
              QByteArray("MPEG2Source(\"movie.d2v\")\r\nBilinearResize(640, 352)\r\n"));
}

TEST_F(ScriptWindow, EnterSavesOnlyWhileThereIsAName) {
    EXPECT_EQ(Open([&](TKadrel_Save& W, Ui::TKadrel_Save& F) {
                  // An empty name disables Save, and Return in the name field must then neither
                  // save nor close.
                  F.AvsEdit->clear();
                  EXPECT_FALSE(F.SaveButton->isEnabled());
                  QTest::keyClick(F.AvsEdit, Qt::Key_Return);
                  EXPECT_TRUE(W.isVisible());
              }),
              QDialog::Rejected);
    // The dialog closed without writing any script.
    EXPECT_EQ(QDir(Folder.path()).entryList({QStringLiteral("*.avs")}), QStringList());

    EXPECT_EQ(Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
                  // Enter in the audio field saves under the proposed name as well.
                  QTest::keyClick(F.AudioEdit, Qt::Key_Enter);
              }),
              QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(Folder.filePath(QStringLiteral("movie.avs"))));
}

TEST_F(ScriptWindow, WritesAQuotedProjectNameTripleQuoted) {
    // A project path holding double quotes must be written inside AviSynth's triple quotes, since
    // a plain quoted string cannot hold them.
    Given.Source.Path = Folder.filePath(QStringLiteral("the \"cut\".d2v"));
    EXPECT_EQ(Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
                  // The proposed name keeps the quotes.
                  EXPECT_EQ(F.AvsEdit->text(), "the \"cut\"");
                  F.SaveButton->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(
        Read(QStringLiteral("the \"cut\".avs")),
        QByteArray("MPEG2Source(\"\"\"the \"cut\".d2v\"\"\")\r\nBilinearResize(640, 352)\r\n"));
}

TEST_F(ScriptWindow, ARefusedNameOrFailedWriteKeepsTheDialogOpenAndTheOldScript) {
    Put(QStringLiteral("cut.avs"), "older\r\n");
    // A line break in the project path cannot be written into a script line, so the save is
    // refused and the old cut.avs stays untouched.
    Given.Source.Path = Folder.filePath(QStringLiteral("line\nbreak.d2v"));
    EXPECT_EQ(SaveAs(QStringLiteral("cut")), QDialog::Rejected);
    ASSERT_EQ(Scripted.Errors.size(), 1);
    EXPECT_TRUE(Scripted.Errors[0].contains("cannot be written into the script"));
    // Refused before the overwrite question.
    EXPECT_TRUE(Scripted.Messages.empty());
    EXPECT_EQ(Read("cut.avs"), QByteArray("older\r\n"));

    Given.Source.Path = Folder.filePath(QStringLiteral("movie.d2v"));
    // A folder that does not exist fails the write, and the error names the full path followed by
    // the system's reason.
    EXPECT_EQ(SaveAs(QStringLiteral("missing/cut")), QDialog::Rejected);
    ASSERT_EQ(Scripted.Errors.size(), 2);
    EXPECT_TRUE(Scripted.Errors[1].startsWith(
        QStringLiteral("Unable to write to %1: ").arg(Folder.filePath("missing/cut.avs"))))
        << Scripted.Errors[1].toStdString();
}

TEST_F(ScriptWindow, AProjectFolderThatIsGoneShowsTheErrorAndLeavesNothingToSave) {
    Put(QStringLiteral("movie.wav"), "RIFF");
    // A first showing with the folder present checks that nothing it proposed carries over into
    // the next showing.
    Open();
    Given.Source.Path = Folder.filePath(QStringLiteral("gone/movie.d2v"));
    Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
        EXPECT_EQ(F.AvsEdit->text(), "");
        EXPECT_EQ(F.AudioEdit->text(), "");
        EXPECT_FALSE(F.SaveButton->isEnabled());
        // Nothing is listed when the folder cannot be entered, and the failure is reported once as
        // an error.
        EXPECT_EQ(Entries(), (QStringList{"N1", "Browse1"}));
    });
    ASSERT_EQ(Scripted.Errors.size(), 1);
    EXPECT_TRUE(Scripted.Errors[0].startsWith(QStringLiteral("Unable to open the folder ")));
}

} // namespace

// The window works in the project's folder by its path: once the folder was
// moved or deleted behind it, a bare name is still written there, which
// fails with the full path and the system's reason, and nothing lands in
// the moved folder.
TEST_F(ScriptWindow, AFolderMovedOrDeletedWhileOpenIsNamedInFull) {
    const QString Dvd = Folder.filePath(QStringLiteral("dvd"));
    const QString Moved = Folder.filePath(QStringLiteral("moved"));
    // Each change either moves the folder away or removes it while the window is showing.
    const std::function<bool()> Changes[] = {
        [&] { return QDir().rename(Dvd, Moved); },
        [&] { return QDir(Dvd).removeRecursively(); },
    };
    for (const auto& Change : Changes) {
        ASSERT_TRUE(QDir().mkpath(Dvd));
        Given.Source.Path = Dvd + QStringLiteral("/movie.d2v");
        // The count of errors before the round lets each round expect exactly one new error.
        const int Before = int(Scripted.Errors.size());
        Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
            ASSERT_TRUE(Change());
            QTest::mouseClick(F.SaveButton, Qt::LeftButton);
        });
        ASSERT_EQ(Scripted.Errors.size(), Before + 1);
        EXPECT_EQ(
            Scripted.Errors.constLast(),
            QStringLiteral("Unable to write to %1/movie.avs: No such file or directory").arg(Dvd));
        // The bare name was not resolved against the moved folder, so nothing was written there.
        EXPECT_FALSE(QFileInfo::exists(Moved + QStringLiteral("/movie.avs")));
        // The moved folder is removed so that the next round starts without it.
        QDir(Moved).removeRecursively();
    }
}
