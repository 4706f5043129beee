/*
 * Checks that the main window's settings survive a close and restart through kadrel2.ini in the
 * fixture's folder. Tests set controls in the main, options and resolution windows, close the main
 * window to write the file, then call Restart and read the controls back. Put seeds the file and
 * Content reads what was written. Only the filter keys are written unless kSaveConfig is checked.
 * Keys that cannot be saved are named in one message with one beep, and the window closes anyway.
 */
#include "app/main_window.h"
#include "bitrate/options_window.h"
#include "framesize/resolution_window.h"
#include "window_fixture.h"

#include "ui_main_window.h"
#include "ui_options_window.h"
#include "ui_resolution_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

class SettingsTest : public WindowSetTest {
protected:
    Ui::TKadrel_Main& Main() { return Kadrel_Main->ui(); }
    Ui::TKadrel_Resolution& Picker() { return Kadrel_Resolution->ui(); }

    // The eight stored fields of the main window, in the order every expected list uses.
    QStringList Shown() {
        return {Main().eAspX->text(),       Main().eAspY->text(),       Main().cMpX->currentText(),
                Main().cMpY->currentText(), Main().eDuration->text(),   Main().eAudio->text(),
                Main().eSize->text(),       Main().cFreq->currentText()};
    }
    // Closing writes the file, and Restart builds the windows again from it.
    void CloseAndRestart() {
        Kadrel_Main->close();
        Restart();
    }
};

TEST_F(SettingsTest, WithoutAFileTheDefaultsApplyAndOnlyTheFiltersAreWritten) {
    // These are the starting values, shown when no file is present.
    EXPECT_EQ(Shown(), (QStringList{"16", "9", "16", "16", "1:30:00", "128", "700", "25"}));
    EXPECT_FALSE(Main().kSaveConfig->isChecked());
    EXPECT_FALSE(Picker().Panel2->isHidden()) << "filters are shown by default";
    EXPECT_EQ(Picker().kShowFilters->property("hint").toString(), QStringLiteral("Hide filters"));

    // Without kSaveConfig only the [Filters] section is written, with its default values.
    Kadrel_Main->close();
    EXPECT_EQ(Content(), QByteArray("[Filters]\n"
                                    "filters visible=1\n"
                                    "filter extreme=0\n"
                                    "sake only=0\n"
                                    "perfect only=0\n"
                                    "filter pairs=0\n"
                                    "autosize wide=0\n"));
    EXPECT_EQ(Scripted.Beeps, 0);
}

TEST_F(SettingsTest, SavedValuesComeBackAtTheNextStart) {
    Kadrel_Main->SetAspectRatio(1.41421);
    // Every control is moved off its default so the restart proves it was read back. Multiplier
    // indexes 2 and 3 return as 4 and 8, and frame-rate index 3 returns as 29.97.
    Main().cMpX->setCurrentIndex(2);
    Main().cMpY->setCurrentIndex(3);
    Kadrel_Main->SetDuration(3725);
    Main().eSize->setText(QStringLiteral("1400"));
    Main().eAudio->setText(QStringLiteral("192"));
    Main().cFreq->setCurrentIndex(3);
    Kadrel_Opt->ui().rAu44vbr->setChecked(true);
    Picker().kFilterPairs->setChecked(true);
    Picker().kShowFilters->setChecked(false);
    Main().kSaveConfig->setChecked(true);

    CloseAndRestart();
    EXPECT_EQ(Shown(), (QStringList{"1.41", "1", "4", "8", "1:02:05", "192", "1400", "29.97"}));
    EXPECT_EQ(Main().cFreq->width(), 69);
    EXPECT_TRUE(Kadrel_Opt->ui().rAu44vbr->isChecked());
    EXPECT_TRUE(Picker().kFilterPairs->isChecked());
    EXPECT_TRUE(Picker().Panel2->isHidden());
    EXPECT_TRUE(Picker().kShowFilters->property("hint").toString().isEmpty());
    EXPECT_FALSE(Main().kSaveConfig->isChecked()) << "the box itself is never stored";

    // 16 : 9 is stored as "1.78" and comes back as 16 : 9.
    Kadrel_Main->SetAspectRatio(16.0 / 9.0);
    Main().kSaveConfig->setChecked(true);
    CloseAndRestart();
    EXPECT_TRUE(Content().contains("aspect ratio=1.78\n"));
    EXPECT_EQ(Shown().mid(0, 2), (QStringList{"16", "9"}));
}

TEST_F(SettingsTest, KeysOfTheFileAreReadWithTheirDefaultsForJunk) {
    // Key names match without regard to case, as MIN WIDTH shows. Non-integer values such as junk,
    // 12abc and true fall back to their defaults, as do an fps of -1 and a multiplier id of 9.
    Put("[resolution]\n"
        "MIN WIDTH=300\n"
        "max width=700\n"
        "aspect ratio=junk\n"
        "width multiplier id=2\n"
        "height multiplier id=9\n"
        "[Bitrate]\n"
        "external audio=1\n"
        "size=12abc\n"
        "fps=-1\n"
        "show video size=1\n"
        "[Misc]\n"
        "retrieve vob duration=1\n"
        "[Filters]\n"
        "filters visible=true\n"
        "perfect only=1\n");
    Restart();
    EXPECT_EQ(Kadrel_Main->Candidates().MinWidth(), 300);
    EXPECT_EQ(Kadrel_Main->Candidates().MaxWidth(), 700);
    EXPECT_TRUE(Kadrel_Main->RetrieveVobDuration());
    // External audio leaves the audio field empty, and "show video size" switches the video label
    // to kB.
    EXPECT_EQ(Shown(), (QStringList{"16", "9", "4", "16", "1:30:00", "", "700", "25"}));
    EXPECT_EQ(Main().eAudioLabel->text(), QStringLiteral("Audio size, MB"));
    EXPECT_EQ(Main().eVideoLabel->text(), QStringLiteral("Video size, kB"));
    EXPECT_FALSE(Picker().Panel2->isHidden()) << "\"true\" is not an integer: the default";
    // The loaded filter rebuilt the list at once, within the stored widths.
    ASSERT_GT(Kadrel_Main->Candidates().Count(), 0);
    for (const Candidate& Row : Kadrel_Main->Candidates().Rows())
        EXPECT_TRUE(Row.X >= 300 && Row.X <= 700 && Row.Error == 0) << Row.X;

    // The limits are never written, so the file keeps them as they stand.
    Main().kSaveConfig->setChecked(true);
    Kadrel_Main->close();
    const QByteArray Saved = Content();
    EXPECT_TRUE(Saved.startsWith("[resolution]\nMIN WIDTH=300\nmax width=700\n")) << Saved.data();
}

// A key whose text is not a number is left out and named with the file; every
// other key is saved, and the window closes.
TEST_F(SettingsTest, AKeyThatCannotBeSavedIsNamedAndTheRestAreSaved) {
    // The file starts with size 1400 so the key that cannot be saved can be seen keeping its old
    // value.
    Put("[Bitrate]\nsize=1400\nfps=3\n[Overhead]\naudio type=0\n");
    Restart();
    // An empty size and a custom interleave of x are the two values that cannot be saved.
    Main().eSize->clear();
    Main().cFreq->setCurrentIndex(0);
    Main().kSaveConfig->setChecked(true);
    Kadrel_Opt->ui().rAuCustom->setChecked(true);
    Kadrel_Opt->ui().eInterval->setText(QStringLiteral("x"));
    Show(Kadrel_Main);
    // The window still closes, after one beep and a message naming the file and both keys with
    // their errors.
    Kadrel_Main->close();
    EXPECT_FALSE(Kadrel_Main->isVisible());
    EXPECT_EQ(Scripted.Beeps, 1);
    const QByteArray Saved = Content();
    for (const char* Written : {"[Filters]", "aspect ratio=1.78", "width multiplier id=4",
                                "duration=13000", "audio bitrate=128", "external audio=0", "fps=0",
                                "show video size=0", "audio type=2", "calculate overhead=1"})
        EXPECT_TRUE(Saved.contains(Written)) << Written;
    EXPECT_TRUE(Saved.contains("size=1400")) << "the key left out keeps its old value";
    EXPECT_FALSE(Saved.contains("audio interleave"));
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    const QString Text = Scripted.Messages[0].Text;
    EXPECT_TRUE(Text.contains(Dir.filePath(QStringLiteral("kadrel2.ini")))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("\"size\" ('' is not a valid integer value)")))
        << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("\"audio interleave\" ('x' is not a valid")))
        << Text.toStdString();
}

TEST_F(SettingsTest, AnUnwritableFolderLosesNothingAndDoesNotKeepTheWindowOpen) {
    // The settings file's place is taken by a folder: every write is refused.
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("kadrel2.ini/inside")));
    // A file beside the settings path shows that the refused write leaves the rest of the folder
    // untouched.
    QFile Neighbour(Dir.filePath(QStringLiteral("kadrel.pdf")));
    ASSERT_TRUE(Neighbour.open(QIODevice::WriteOnly));
    Neighbour.write("manual");
    Neighbour.close();
    Main().kSaveConfig->setChecked(true);
    Show(Kadrel_Main);
    // The refused write beeps once and names the path, yet the window closes and the blocking
    // folder stays in place.
    Kadrel_Main->close();
    EXPECT_FALSE(Kadrel_Main->isVisible());
    EXPECT_EQ(Scripted.Beeps, 1);
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_TRUE(Scripted.Messages[0].Text.contains(QStringLiteral("Unable to write to ") +
                                                   Dir.filePath(QStringLiteral("kadrel2.ini"))))
        << Scripted.Messages[0].Text.toStdString();
    EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("kadrel2.ini/inside"))).isDir());
    ASSERT_TRUE(Neighbour.open(QIODevice::ReadOnly));
    EXPECT_EQ(Neighbour.readAll(), QByteArray("manual"));
}

} // namespace
