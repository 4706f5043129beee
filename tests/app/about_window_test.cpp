#include "app/about_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

// The pictures live in the windows' library; outside any namespace, as the
// resource's initialiser is declared there.
static void InitResources() {
    Q_INIT_RESOURCE(kadrel);
}

namespace {

const QString Description = QStringLiteral("The combined frame size and avi bitrate calculator");

// A control of the window by its name, its controls built if they are not yet.
template <class T = QWidget> T* Control(TKadrel_About& Window, const char* Name) {
    Window.BuildForm();
    T* Found = Window.findChild<T*>(QLatin1String(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
}

QString Label2(TKadrel_About& W) {
    return Control<QLabel>(W, "Label2")->text();
}

// One tick of the credit cycle, as the timer would deliver it.
void Tick(TKadrel_About& W, int Count = 1) {
    auto* Timer1 = Control<QTimer>(W, "Timer1");
    for (int I = 0; I < Count; ++I)
        ASSERT_TRUE(QMetaObject::invokeMethod(Timer1, "timeout"));
}

class AboutWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitResources(); }
};

TEST_F(AboutWindowTest, CreationNamesTheProgramAndWaitsForAShowing) {
    TKadrel_About W;
    W.BuildForm();
    EXPECT_EQ(W.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(W.minimumSize(), QSize(312, 227));
    EXPECT_EQ(W.maximumSize(), QSize(312, 227));

    auto* Label1 = Control<QLabel>(W, "Label1");
    EXPECT_EQ(Label1->text(), QStringLiteral("Kadrel " KADREL_VERSION));
    EXPECT_TRUE(Label1->font().bold());
    EXPECT_EQ(Label1->font().pixelSize(), 13);
    EXPECT_EQ(Label1->palette().color(QPalette::WindowText), QColor(38, 87, 176));

    EXPECT_EQ(Control<QLabel>(W, "Image1")->pixmap().size(), QSize(48, 48));

    auto* Memo1 = Control<QPlainTextEdit>(W, "Memo1");
    EXPECT_TRUE(Memo1->isReadOnly());
    EXPECT_FALSE(Memo1->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(Memo1->toPlainText().contains(QStringLiteral("LICENSE")));

    auto* Timer1 = Control<QTimer>(W, "Timer1");
    EXPECT_EQ(Timer1->interval(), 2000);
    EXPECT_FALSE(Timer1->isActive());
}

TEST_F(AboutWindowTest, EachShowingStartsWithTheDescriptionThenCyclesTheTenCredits) {
    TKadrel_About W;
    W.show();
    EXPECT_EQ(Label2(W), Description);
    EXPECT_TRUE(Control<QTimer>(W, "Timer1")->isActive());

    QStringList Lines;
    for (int I = 0; I < 10; ++I) {
        Tick(W);
        Lines << Label2(W);
    }
    EXPECT_EQ(Lines[0], QStringLiteral("Kadrel makes use of:"));
    EXPECT_EQ(Lines[7], QStringLiteral("Special thanks to:"));
    // Ten different lines, none of them the description: nothing skipped or repeated.
    EXPECT_EQ(std::set<QString>(Lines.begin(), Lines.end()).size(), 10u);
    EXPECT_FALSE(Lines.contains(Description));

    // After line 9 the cycle starts again at line 0, not at the description.
    Tick(W);
    EXPECT_EQ(Label2(W), Lines[0]);
    Tick(W);
    EXPECT_EQ(Label2(W), Lines[1]);
}

TEST_F(AboutWindowTest, HidingMidCycleRewindsSoTheNextShowingStartsOver) {
    TKadrel_About W;
    W.show();
    Tick(W, 4);
    ASSERT_NE(Label2(W), Description);
    ASSERT_NE(Label2(W), QStringLiteral("Kadrel makes use of:"));
    W.hide();
    EXPECT_FALSE(Control<QTimer>(W, "Timer1")->isActive());

    W.show();
    EXPECT_EQ(Label2(W), Description);
    EXPECT_TRUE(Control<QTimer>(W, "Timer1")->isActive());
    Tick(W);
    EXPECT_EQ(Label2(W), QStringLiteral("Kadrel makes use of:"));
}

TEST_F(AboutWindowTest, EscAndCloseHideTheWindowAndStopTheCycle) {
    TKadrel_About W;
    auto* Timer1 = Control<QTimer>(W, "Timer1");

    // Esc reaches the window first, also while the memo has the focus.
    W.show();
    QTest::keyClick(Control(W, "Memo1"), Qt::Key_Escape);
    EXPECT_FALSE(W.isVisible());
    EXPECT_FALSE(Timer1->isActive());

    W.show();
    Tick(W, 3);
    QTest::mouseClick(Control<QPushButton>(W, "bClose"), Qt::LeftButton);
    EXPECT_FALSE(W.isVisible());
    EXPECT_FALSE(Timer1->isActive());

    W.show();
    Tick(W);
    EXPECT_EQ(Label2(W), QStringLiteral("Kadrel makes use of:"));
}

} // namespace
