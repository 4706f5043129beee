// The main window's actions and keyboard map, driven by keys as a user would.

#include "app/main_window.h"
#include "crop/crop_window.h"
#include "framesize/resolution_window.h"
#include "test_video.h"
#include "window_fixture.h"

#include "ui_crop_window.h"
#include "ui_main_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Helpers for stepping through the candidate resolution table. Resolution reads the current width
// and height, and Row reads one table entry.
class MainKeysTest : public WindowSetTest {
protected:
    Ui::TKadrel_Main& Form() { return Kadrel_Main->ui(); }
    const CandidateTable& Table() { return Kadrel_Main->Candidates(); }
    QSize Resolution() { return {Kadrel_Main->GetResX(), Kadrel_Main->GetResY()}; }
    QSize Row(int Index) { return {Table().X(Index), Table().Y(Index)}; }

    // The shortcut needs both modifiers, Ctrl and the keypad, and it is sent to the size field.
    void CtrlKeypad(Qt::Key Key) {
        QTest::keyClick(Form().eSize, Key, Qt::ControlModifier | Qt::KeypadModifier);
    }
};

// P opens the preview only when a resolution is set. Without one it beeps once, opens no modal,
// and the letter is swallowed, so the size field keeps 700.
TEST_F(MainKeysTest, PWithoutAResolutionBeepsAndTypesNothing) {
    Form().eSize->setFocus();
    QTest::keyClick(Form().eSize, 'p');
    EXPECT_EQ(Scripted.Beeps, 1);
    EXPECT_EQ(Form().eSize->text(), QStringLiteral("700"));
    EXPECT_TRUE(Scripted.Modals.isEmpty());
}

// Digits and the point pass unchanged, while the letter x arrives as X.
TEST_F(MainKeysTest, DigitsPassAndOtherLettersArriveUpperCase) {
    Form().eAudio->clear();
    QTest::keyClicks(Form().eAudio, "1.5x");
    EXPECT_EQ(Form().eAudio->text(), QStringLiteral("1.5X"));
}

TEST_F(MainKeysTest, EnterRecomputesTheBitrate) {
    Kadrel_Main->SetResolution(640, 272);
    const QString Before = Form().eVideo->text();
    // setText changes the field without a Return, so the bitrate waits for Enter.
    Form().eSize->setText(QStringLiteral("1400"));
    EXPECT_EQ(Form().eVideo->text(), Before) << "typing alone recomputes nothing";
    QTest::keyClick(Form().eSize, Qt::Key_Return);
    EXPECT_NE(Form().eVideo->text(), Before);
    EXPECT_EQ(Form().eSize->text(), QStringLiteral("1400"));
}

TEST_F(MainKeysTest, CtrlKeypadPlusAndMinusStepThroughTheCandidates) {
    // With no resolution, plus starts at the first row and minus at the last.
    CtrlKeypad(Qt::Key_Plus);
    ASSERT_GT(Table().Count(), 2);
    EXPECT_EQ(Resolution(), Row(0)) << "no resolution: the smallest";
    Kadrel_Main->SetResolution(-999, -999);
    CtrlKeypad(Qt::Key_Minus);
    const int Last = Table().Count() - 1;
    EXPECT_EQ(Resolution(), Row(Last)) << "no resolution: the largest";

    // From the last row, plus beeps and stays put, and minus steps one row back.
    CtrlKeypad(Qt::Key_Plus);
    EXPECT_EQ(Scripted.Beeps, 1) << "past the last row";
    EXPECT_EQ(Resolution(), Row(Last));
    CtrlKeypad(Qt::Key_Minus);
    EXPECT_EQ(Resolution(), Row(Last - 1));

    // From the first row, minus makes the second beep and plus moves to the second row.
    Kadrel_Main->SetResolution(Table().X(0), Table().Y(0));
    CtrlKeypad(Qt::Key_Minus);
    EXPECT_EQ(Scripted.Beeps, 2) << "before the first row";
    CtrlKeypad(Qt::Key_Plus);
    EXPECT_EQ(Resolution(), Row(1));

    // 641 x 333 matches no row, so neither key moves or beeps, and the count stays at two.
    Kadrel_Main->SetResolution(641, 333);
    CtrlKeypad(Qt::Key_Plus);
    CtrlKeypad(Qt::Key_Minus);
    EXPECT_EQ(Resolution(), QSize(641, 333)) << "not in the list: nothing";
    EXPECT_EQ(Scripted.Beeps, 2);
}

TEST_F(MainKeysTest, AnEmptyCandidateListShowsNoResolution) {
    // A minimum width above the maximum leaves no candidates. The keys then show n/a in both
    // fields and do not beep.
    Kadrel_Main->Candidates().SetWidthRange(700, 300);
    CtrlKeypad(Qt::Key_Plus);
    EXPECT_EQ(Form().eResX->text(), QStringLiteral("n/a"));
    CtrlKeypad(Qt::Key_Minus);
    EXPECT_EQ(Form().eResY->text(), QStringLiteral("n/a"));
    EXPECT_EQ(Scripted.Beeps, 0);
}

// Each letter pops its named menu into Scripted.Popups. The list is cleared for every letter so
// exactly one popup is counted each time.
TEST_F(MainKeysTest, EachLetterOpensItsMenuOrWindow) {
    const struct {
        char Key;
        const char* Menu;
    } Menus[] = {{'a', "MenuAspect"}, {'u', "MenuAudio"}, {'s', "MenuSize"}, {'v', "MenuVideo"}};
    for (const auto& Case : Menus) {
        Scripted.Popups.clear();
        QTest::keyClick(Form().eSize, Case.Key);
        ASSERT_EQ(Scripted.Popups.size(), 1u) << Case.Key;
        EXPECT_EQ(Scripted.Popups[0].Menu, QLatin1String(Case.Menu));
    }
    // A resolution is set first because p beeps without one. Then r, c, o and p open their windows
    // modally in that order, and none of the letters reaches the size field.
    Kadrel_Main->SetResolution(640, 272);
    for (char Key : {'r', 'c', 'o', 'p'})
        QTest::keyClick(Form().eSize, Key);
    EXPECT_EQ(Scripted.Modals,
              (QStringList{"TKadrel_Resolution", "TKadrel_Crop", "TKadrel_Opt", "TKadrel_View"}));
    EXPECT_EQ(Form().eSize->text(), QStringLiteral("700"));

    // W either focuses the width multiplier box or opens its list, which is closed again
    // afterwards.
    QTest::keyClick(Form().eSize, 'w');
    EXPECT_TRUE(Form().cMpX->hasFocus() || Form().cMpX->view()->isVisible());
    Form().cMpX->hidePopup();
}

TEST_F(MainKeysTest, F1AsksForHelpUnlessExactlyCtrlIsHeld) {
    // Ctrl+F1 does not ask for help. Shift+F1 does, opening the PDF manual with no message.
    QTest::keyClick(Form().eSize, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(Scripted.OpenedDocuments.isEmpty());
    QTest::keyClick(Form().eSize, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(Scripted.OpenedDocuments.size(), 1);
    EXPECT_TRUE(Scripted.OpenedDocuments[0].endsWith(QLatin1String("/kadrel.pdf")));
    EXPECT_TRUE(Scripted.Messages.empty());
}

TEST_F(MainKeysTest, HelpThatCannotOpenTellsWhy) {
    // Every failure message starts with this line, followed by a \r and the reason.
    const QString Head =
        QStringLiteral("Attempt to display \"kadrel.pdf\" returned the following error:\r");
    // Only when the third field is true is the Acrobat hint appended after a blank line, as the
    // second expected message shows.
    Scripted.OpenDocumentAnswer = {false, QStringLiteral("No such file or directory"), false};
    // The button and F1 take the same help path, and each gives one message.
    emit Form().bHelp->clicked();
    Scripted.OpenDocumentAnswer = {false, QStringLiteral("No application"), true};
    QTest::keyClick(Form().eSize, Qt::Key_F1);
    ASSERT_EQ(Scripted.Messages.size(), 2u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Error);
    EXPECT_EQ(Scripted.Messages[0].Text, Head + QStringLiteral("No such file or directory"));
    EXPECT_EQ(Scripted.Messages[1].Text,
              Head + QStringLiteral("No application\r\rMost likely reason: Acrobat Reader is not "
                                    "installed on Your system"));
}

// Without a PDF viewer the manual's HTML page opens instead; the message stays for when
// neither opens or there is no page to fall back on.
TEST_F(MainKeysTest, HelpWithoutAPdfViewerOpensTheHtmlManual) {
    const QString Pdf = Dir.filePath(QStringLiteral("kadrel.pdf"));
    const QString Html = Dir.filePath(QStringLiteral("kadrel.html"));
    // The fixture's folder is the program's folder.
    for (const QString& File : {Pdf, Html}) {
        QFile Put(File);
        ASSERT_TRUE(Put.open(QIODevice::WriteOnly));
    }
    // The scripted opener succeeds only for the HTML page while HtmlOpens is set, and the PDF
    // fails as though no viewer were installed.
    bool HtmlOpens = true;
    Scripted.OpenDocumentBy = [&](const QString& Path) {
        if (Path.endsWith(QLatin1String(".html")) && HtmlOpens)
            return DocumentOpening{true, {}, false};
        return DocumentOpening{false, QStringLiteral("No application"), true};
    };
    // The PDF fails, the HTML manual opens, and no message is shown.
    QTest::keyClick(Form().eSize, Qt::Key_F1);
    EXPECT_EQ(Scripted.OpenedDocuments, (QStringList{Pdf, Html}));
    EXPECT_TRUE(Scripted.Messages.empty());

    // With the page failing too, both files are tried and a message follows. Once the page is
    // deleted only the PDF is tried, and it reports again, which makes two messages.
    HtmlOpens = false;
    QTest::keyClick(Form().eSize, Qt::Key_F1);
    QFile::remove(Html);
    QTest::keyClick(Form().eSize, Qt::Key_F1);
    EXPECT_EQ(Scripted.OpenedDocuments, (QStringList{Pdf, Html, Pdf, Html, Pdf}));
    ASSERT_EQ(Scripted.Messages.size(), 2u);
    for (const auto& Message : Scripted.Messages)
        EXPECT_TRUE(Message.Text.endsWith(
            QLatin1String("Most likely reason: Acrobat Reader is not installed on Your system")));
}

TEST_F(MainKeysTest, CtrlSOnlyWhileSaveIsEnabled) {
    // Save is disabled until a video is opened and a resolution is set, so Ctrl+S opens nothing
    // yet.
    QTest::keyClick(Form().eSize, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Scripted.Modals.isEmpty());
    const QString Film = Dir.filePath(QStringLiteral("film.vob"));
    // A three-frame video is written and opened as a program stream through the crop window.
    WriteTestVideo(Film, {.Width = 176, .Height = 144, .Frames = 3});
    Kadrel_Crop->OpenSource(Film, SourceKind::ProgramStream);
    Kadrel_Main->SetResolution(640, 272);
    QTest::keyClick(Form().eSize, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Scripted.Modals, QStringList{"TKadrel_Save"});
}

TEST_F(MainKeysTest, CtrlOOpensTheChosenSourceInTheCropWindow) {
    // With no answer queued, the file dialog counts as cancelled.
    QTest::keyClick(Form().eSize, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(Scripted.Modals.isEmpty()) << "dialog cancelled: nothing opens";

    const QString Shot = Dir.filePath(QStringLiteral("shot.png"));
    QImage Picture(320, 200, QImage::Format_RGB888);
    Picture.fill(Qt::darkGreen);
    ASSERT_TRUE(Picture.save(Shot));
    Scripted.FileDialogAnswers.push_back({true, Shot, 4});
    QSize Shown;
    // The script reads the crop window's picture while that window is modal.
    Scripted.ModalScripts.push_back([&](QDialog&) { Shown = Kadrel_Crop->Picture().size(); });
    QTest::keyClick(Form().eSize, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Scripted.Modals, QStringList{"TKadrel_Crop"});
    EXPECT_EQ(Shown, QSize(320, 200));
    // The title is the file name after a leading space.
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" shot.png"));
}

TEST_F(MainKeysTest, KeysInAModalWindowStayThere) {
    // The key goes to the modal resolution picker, so the main window's A must not pop the aspect
    // menu.
    Scripted.ModalScripts.push_back([this](QDialog& Picker) {
        QTest::keyClick(&Picker, 'a');
        EXPECT_TRUE(Scripted.Popups.empty()) << "the main window's A is not the picker's";
    });
    QTest::keyClick(Form().eSize, 'r');
    EXPECT_EQ(Scripted.Modals, QStringList{"TKadrel_Resolution"});
}

} // namespace
