#include "crop_window_fixture.h"

// The crop window's keyboard: shortcut characters that never reach an edit,
// Enter leaving an edit, F1, and what counts as leaving an edit.

namespace {

using KeyTest = CropWindowTest;

TEST_F(KeyTest, TheLetterAIsASwallowedShortcutForTheSourceAspectMenu) {
    Form().eAspX->setFocus();
    QTest::keyClicks(Form().eAspX, QStringLiteral("a"));
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("4"));
    ASSERT_EQ(Scripted.Popups.size(), 1u);
    EXPECT_EQ(Scripted.Popups[0].Menu, QStringLiteral("MenuAsp"));
    // The other shortcut characters never reach an edit either; digits do.
    QTest::keyClicks(Form().eAspX, QStringLiteral("*+-/fgkop9"));
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("49"));
    // Upper-cased letters that are no shortcut arrive upper-cased.
    QTest::keyClicks(Form().eAspX, QStringLiteral("x"));
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("49X"));
}

TEST_F(KeyTest, F1AsksTheMainWindowForHelpAndCtrlKNeedsASource) {
    QTest::keyClick(Form().eX1, Qt::Key_F1);
    ASSERT_EQ(Scripted.OpenedDocuments.size(), 1);
    EXPECT_TRUE(Scripted.OpenedDocuments[0].endsWith(QStringLiteral("/kadrel.pdf")));
    QTest::keyClick(Kadrel_Crop, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(240, 180));
    EXPECT_TRUE(Kadrel_Crop->isVisible());
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

// Only moving to another control of the window leaves an edit: closing the
// window or a popup opening does not make a blank picture of the typed size.
TEST_F(KeyTest, ClosingTheWindowOrAPopupDoesNotLeaveAnEdit) {
    Type(Form().eResX, QStringLiteral("720"));
    QFocusEvent ToPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(Form().eResX, &ToPopup);
    EXPECT_EQ(Kadrel_Crop->Picture().width(), 240);
    QTest::keyClick(Form().eResX, Qt::Key_Escape);
    EXPECT_FALSE(Kadrel_Crop->isVisible());
    EXPECT_EQ(Kadrel_Crop->Picture().width(), 240);
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(KeyTest, EnterInAResolutionEditLeavesItAndSwallowsTheKey) {
    Type(Form().eResX, QStringLiteral("720"));
    EXPECT_EQ(Kadrel_Crop->Picture().width(), 240);
    QTest::keyClick(Form().eResX, Qt::Key_Return);
    EXPECT_EQ(Kadrel_Crop->Picture().width(), 720);
    EXPECT_FALSE(Form().eResX->hasFocus());
    EXPECT_TRUE(Kadrel_Crop->isVisible()) << "Enter does not close the window";
}

} // namespace
