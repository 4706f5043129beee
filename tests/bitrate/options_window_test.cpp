/*
 * Tests the overhead options dialog TKadrel_Opt against a fresh settings folder for each test.
 * SetUp installs a scripted desktop that runs queued scripts inside modal loops and records
 * errors, and TearDown removes it again. The tests check captions and defaults, which of the nine
 * controls are enabled after clicks, loading the [Overhead] section, how saving writes keys in
 * place, and how Ok and Esc end the modal run. Options() is read back throughout as the dialog's
 * result.
 */
#include "bitrate/options_window.h"

#include "ui_options_window.h"

#include "core/errors.h"
#include "core/ini_func.h"
#include "scripted_desktop.h"
#include "session/session.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include "qt_printers.h"
#include "settings_folder.h"

#include <gtest/gtest.h>

namespace {

// Put and Content come from SettingsFolder and write and read the settings file. Live is the
// session every window is built on.
class OptionsWindow : public ::testing::Test, protected SettingsFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        setDesktop(&Scripted);
    }
    // Clearing the desktop keeps later code from reaching Scripted after this fixture is
    // destroyed.
    void TearDown() override { setDesktop(nullptr); }
    Session Live;

    ScriptedDesktop Scripted;
};

// What a user sees of the enabling rules, in one line: "+" enabled, "-"
// greyed, for the five option buttons and then the four interleave controls.
QString Enabled(TKadrel_Opt& W) {
    Ui::TKadrel_Opt& F = W.ui();
    QString Marks;
    // The order of the controls fixes the order of the marks that the expected strings compare
    // against.
    for (QWidget* C : {static_cast<QWidget*>(F.rVidStd), static_cast<QWidget*>(F.rVidOdml),
                       static_cast<QWidget*>(F.rAu44vbr), static_cast<QWidget*>(F.rAu48vbr),
                       static_cast<QWidget*>(F.rAuCustom)})
        Marks += C->isEnabled() ? '+' : '-';
    Marks += ' ';
    for (QWidget* C : {static_cast<QWidget*>(F.Label1), static_cast<QWidget*>(F.eInterval),
                       static_cast<QWidget*>(F.rFrame), static_cast<QWidget*>(F.rMs)})
        Marks += C->isEnabled() ? '+' : '-';
    return Marks;
}

// The interval edit's base: the window colour while greyed, else the
// normal edit colour.
bool IntervalLooksGreyed(TKadrel_Opt& W) {
    const QColor Base = W.ui().eInterval->palette().color(QPalette::Base);
    // If Window and Base were the same colour, the greyed and normal looks could not be told
    // apart, so the check would prove nothing.
    EXPECT_NE(W.palette().color(QPalette::Window), W.palette().color(QPalette::Base));
    if (Base == W.palette().color(QPalette::Window))
        return true;
    EXPECT_EQ(Base, W.palette().color(QPalette::Base));
    return false;
}

TEST_F(OptionsWindow, FreshStartShowsTheDefaults) {
    TKadrel_Opt W(Live);
    Ui::TKadrel_Opt& F = W.ui();
    EXPECT_EQ(W.windowTitle(), " options");
    const struct {
        QAbstractButton* Button;
        const char* Caption;
    } Captions[] = {{F.rVidStd, "Standard AVI"},
                    {F.rVidOdml, "OpenDML AVI"},
                    {F.rAu44vbr, "44.1 kHz mp3 (vbr)"},
                    {F.rAu48vbr, "48.0 kHz mp3 (vbr)"},
                    {F.rAuCustom, "Other"},
                    {F.rFrame, "frame"},
                    {F.rMs, "ms"},
                    {F.kCalcOvh, "Calculate interleave overhead"},
                    {F.bOk, "Ok"}};
    for (const auto& C : Captions)
        EXPECT_EQ(C.Button->text(), QLatin1String(C.Caption));
    EXPECT_EQ(F.Label1->text(), "Interleave every");
    EXPECT_EQ(F.GroupBox2->title(), "Video");
    EXPECT_EQ(F.GroupBox3->title(), "Audio");
    EXPECT_TRUE(W.windowFlags() & Qt::Tool);
    EXPECT_FALSE(W.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(W.focusWidget(), F.bOk);

    EXPECT_TRUE(F.rVidStd->isChecked());
    EXPECT_TRUE(F.rAuCustom->isChecked());
    EXPECT_EQ(F.eInterval->text(), "1");
    EXPECT_TRUE(F.rFrame->isChecked());
    EXPECT_TRUE(F.kCalcOvh->isChecked());
    EXPECT_EQ(Enabled(W), "+++++ ++++");
    EXPECT_FALSE(IntervalLooksGreyed(W));

    const OverheadOptions O = W.Options();
    EXPECT_TRUE(O.StandardAvi);
    EXPECT_EQ(O.Audio, AudioChunking::Custom);
    EXPECT_EQ(O.Interval, "1");
    EXPECT_TRUE(O.IntervalInFrames);
    EXPECT_TRUE(O.CalcOverhead);
    // Opening the window and reading its options without saving creates no settings file.
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(OptionsWindow, EnablingRulesFollowTheClicks) {
    TKadrel_Opt W(Live);
    Ui::TKadrel_Opt& F = W.ui();
    // Turning the overhead off greys all nine controls. The interleave controls are enabled only
    // when the overhead is on and Other is checked.
    F.kCalcOvh->click();
    EXPECT_EQ(Enabled(W), "----- ----");
    EXPECT_TRUE(IntervalLooksGreyed(W));
    EXPECT_FALSE(W.Options().CalcOverhead);
    F.kCalcOvh->click();
    EXPECT_EQ(Enabled(W), "+++++ ++++");
    EXPECT_FALSE(IntervalLooksGreyed(W));

    F.rAu44vbr->click();
    EXPECT_EQ(Enabled(W), "+++++ ----");
    EXPECT_TRUE(IntervalLooksGreyed(W));
    EXPECT_EQ(W.Options().Audio, AudioChunking::Mp3Vbr44);
    // Re-enabling the overhead leaves the interleave greyed without "Other".
    F.kCalcOvh->click();
    F.kCalcOvh->click();
    EXPECT_EQ(Enabled(W), "+++++ ----");
    F.rAu48vbr->click();
    EXPECT_EQ(W.Options().Audio, AudioChunking::Mp3Vbr48);
    F.rAuCustom->click();
    EXPECT_EQ(Enabled(W), "+++++ ++++");
    EXPECT_FALSE(IntervalLooksGreyed(W));
    // The audio buttons are exclusive: checking Other unchecks 48 kHz.
    EXPECT_FALSE(F.rAu48vbr->isChecked());

    F.rVidOdml->click();
    F.rMs->click();
    F.eInterval->setText("80.5");
    const OverheadOptions O = W.Options();
    EXPECT_FALSE(O.StandardAvi);
    EXPECT_FALSE(O.IntervalInFrames);
    EXPECT_EQ(O.Interval, "80.5");
}

// Section and key names match regardless of case. "audio type" 0 and 1 select the mp3 buttons, any
// other number leaves all three unchecked and reads as None, and a value that is not a number
// falls back to the defaults. "0x10" is read as 16.
TEST_F(OptionsWindow, LoadsSectionOverhead) {
    const struct {
        const char* Name;
        QByteArray File;
        const char* Checked; // the checked buttons, by name
        const char* Interval;
        const char* Enabled;
        AudioChunking Audio;
    } Cases[] = {
        {"48 kHz, OpenDML, ms",
         "[OVERHEAD]\nStandard AVI=0\naudio type=1\naudio interleave=40\nuse frames=0\n",
         "rVidOdml rAu48vbr rMs kCalcOvh", "40", "+++++ ----", AudioChunking::Mp3Vbr48},
        {"44.1 kHz", "[Overhead]\naudio type=0\n", "rVidStd rAu44vbr rFrame kCalcOvh", "1",
         "+++++ ----", AudioChunking::Mp3Vbr44},
        {"unknown audio type checks none", "[Overhead]\naudio type=7\naudio interleave=0x10\n",
         "rVidStd rFrame kCalcOvh", "16", "+++++ ++++", AudioChunking::None},
        {"overhead off", "[Overhead]\ncalculate overhead=0\naudio type=1\n",
         "rVidStd rAu48vbr rFrame", "1", "----- ----", AudioChunking::Mp3Vbr48},
        {"junk values give defaults",
         "[Overhead]\nstandard avi=yes\naudio type=two\naudio interleave=1.5\n",
         "rVidStd rAuCustom rFrame kCalcOvh", "1", "+++++ ++++", AudioChunking::Custom},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Put(C.File);
        TKadrel_Opt W(Live);
        W.BuildForm();
        QStringList Checked;
        for (QAbstractButton* B : W.findChildren<QAbstractButton*>())
            if (B->isChecked())
                Checked << B->objectName();
        Checked.sort();
        QStringList Wanted = QString(C.Checked).split(' ');
        Wanted.sort();
        EXPECT_EQ(Checked, Wanted);
        EXPECT_EQ(W.ui().eInterval->text(), C.Interval);
        EXPECT_EQ(Enabled(W), C.Enabled);
        EXPECT_EQ(W.Options().Audio, C.Audio);
    }
}

// A negative audio type leaves no button checked, yet the buttons stay exclusive once one is
// clicked.
TEST_F(OptionsWindow, NoAudioButtonStillLetsOneBeChosen) {
    Put("[Overhead]\naudio type=-3\n");
    TKadrel_Opt W(Live);
    Ui::TKadrel_Opt& F = W.ui();
    F.rAu44vbr->click();
    F.rAuCustom->click();
    EXPECT_FALSE(F.rAu44vbr->isChecked());
    EXPECT_TRUE(F.rAuCustom->isChecked());
}

// Keys already in the file keep their place and new ones are appended. Interleave and "use frames"
// are written only when Other is checked, so the first save leaves 25 and 0 untouched.
TEST_F(OptionsWindow, SaveOptionsWritesInterleaveOnlyForOther) {
    Put("[Overhead]\naudio interleave=25\nuse frames=0\n");
    {
        TKadrel_Opt W(Live);
        W.ui().rAu44vbr->click();
        W.ui().rVidOdml->click();
        W.SaveOptions();
    }
    EXPECT_EQ(Content(), "[Overhead]\n"
                         "audio interleave=25\n"
                         "use frames=0\n"
                         "standard avi=0\n"
                         "audio type=0\n"
                         "calculate overhead=1\n");
    {
        TKadrel_Opt W(Live); // loads what was saved
        EXPECT_TRUE(W.ui().rAu44vbr->isChecked());
        EXPECT_TRUE(W.ui().rVidOdml->isChecked());
        W.ui().rAuCustom->click();
        W.ui().rFrame->click();
        W.ui().eInterval->setText("3");
        W.ui().kCalcOvh->click();
        W.SaveOptions();
    }
    EXPECT_EQ(Content(), "[Overhead]\n"
                         "audio interleave=3\n"
                         "use frames=1\n"
                         "standard avi=0\n"
                         "audio type=2\n"
                         "calculate overhead=0\n");
}

// The interleave cannot be stored, the rest of the section is, and the
// error names the key.
TEST_F(OptionsWindow, SaveOptionsNamesANonWholeInterleaveAndSavesTheRest) {
    TKadrel_Opt W(Live);
    W.ui().eInterval->setText("1.5");
    // The interleave is stored as an integer even when its unit is ms, so 1.5 is refused.
    W.ui().rMs->click(); // written as an integer even in ms
    try {
        W.SaveOptions();
        ADD_FAILURE() << "no error";
    } catch (const KadrelError& E) {
        EXPECT_EQ(E.message(), "These settings were not saved: \"audio interleave\" ('1.5' is "
                               "not a valid integer value)");
    }
    // The keys written before the failing one are already in the file.
    EXPECT_TRUE(Content().startsWith("[Overhead]\nstandard avi=1\naudio type=2\n"))
        << Content().toStdString();
    EXPECT_FALSE(Content().contains("audio interleave"));
}

TEST_F(OptionsWindow, UnknownAudioTypeStaysUnknownAfterSaving) {
    // Saving with no audio button checked must not turn the unknown type into one of the three
    // buttons on the next load.
    Put("[Overhead]\naudio type=7\naudio interleave=9\n");
    TKadrel_Opt W(Live);
    W.SaveOptions();
    TKadrel_Opt Again(Live);
    EXPECT_EQ(Again.Options().Audio, AudioChunking::None);
    EXPECT_EQ(Again.ui().eInterval->text(), "9");
}

TEST_F(OptionsWindow, OkAcceptsEscCancelsAndKeepsChanges) {
    QWidget Owner;
    Owner.setGeometry(100, 100, 400, 300);
    Owner.show();
    TKadrel_Opt W(Live, &Owner);
    Scripted.ModalScripts.push_back([](QDialog& D) {
        auto& W = static_cast<TKadrel_Opt&>(D);
        // A modal dialog is placed centred on its owner, within 2 pixels.
        EXPECT_LE((W.frameGeometry().center() - W.parentWidget()->frameGeometry().center())
                      .manhattanLength(),
                  2);
        QTest::mouseClick(W.ui().bOk, Qt::LeftButton);
    });
    EXPECT_EQ(ShowModal(W), QDialog::Accepted);

    Scripted.ModalScripts.push_back([](QDialog& D) {
        auto& W = static_cast<TKadrel_Opt&>(D);
        // The result is set to Accepted beforehand to show that Esc itself makes it Rejected. The
        // click made before Esc stays in Options().
        W.setResult(QDialog::Accepted);
        W.ui().rAu44vbr->click();
        QTest::keyClick(W.ui().kCalcOvh, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowModal(W), QDialog::Rejected);
    EXPECT_FALSE(W.isVisible());
    EXPECT_EQ(W.Options().Audio, AudioChunking::Mp3Vbr44);
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

} // namespace
