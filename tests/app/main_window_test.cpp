/*
 * Checks the main window's starting state, its captions, its resolution and aspect displays, its
 * frame-rate and multiplier boxes, and what it hands to the windows it opens. Tests drive the
 * window through SetResolution, SetAspectRatio and the session. Lamps and image buttons are
 * compared by their images against the form's reference labels. Modal contents are read by scripts
 * pushed before the click that opens the dialog. Errors from calls run inside Guarded are
 * collected in Scripted.Errors.
 */
#include "app/about_window.h"
#include "app/main_window.h"
#include "bitrate/options_window.h"
#include "crop/crop_window.h"
#include "framesize/resolution_window.h"
#include "output/save_window.h"
#include "output/view_window.h"
#include "window_fixture.h"

#include "ui_main_window.h"
#include "ui_view_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>

namespace {

// The same picture sits in separate labels, so the rendered images are compared.
bool SamePicture(const QLabel* A, const QLabel* B) {
    return A->pixmap().toImage() == B->pixmap().toImage();
}

class MainWindowTest : public WindowSetTest {
protected:
    Ui::TKadrel_Main& Form() { return Kadrel_Main->ui(); }

    // Moves the mouse to the control's centre, in main-window coordinates, so the caption reacts
    // to that control.
    void Hover(QWidget* Control) {
        QTest::mouseMove(Kadrel_Main, Control->mapTo(Kadrel_Main, Control->rect().center()));
    }
};

TEST_F(MainWindowTest, StartsWithoutAResolutionAndWithTheDefaults) {
    EXPECT_EQ(Kadrel_Main->windowTitle(), QStringLiteral("Kadrel"));
    EXPECT_EQ(Kadrel_Main->size(), QSize(402, 262));
    for (QLineEdit* Edit : {Form().eResX, Form().eResY, Form().eAspErr, Form().eVideo, Form().eBps})
        EXPECT_TRUE(Edit->text().isEmpty()) << Edit->objectName().toStdString();
    EXPECT_TRUE(SamePicture(Form().LedAspErr, Form().LedNone));
    EXPECT_TRUE(SamePicture(Form().LedBpp, Form().LedNone));
    EXPECT_FALSE(Form().bPreview->isEnabled());
    EXPECT_FALSE(Form().bSave->isEnabled());
    // -999 stands for no resolution, the same value the tests pass to clear one.
    EXPECT_EQ(Kadrel_Main->GetResX(), -999);

    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("16"));
    EXPECT_EQ(Form().eAspY->text(), QStringLiteral("9"));
    EXPECT_EQ(Form().cMpX->currentText(), QStringLiteral("16"));
    EXPECT_EQ(Form().cMpY->currentText(), QStringLiteral("16"));
    EXPECT_EQ(Form().eDuration->text(), QStringLiteral("1:30:00"));
    EXPECT_EQ(Form().eAudio->text(), QStringLiteral("128"));
    EXPECT_EQ(Form().eSize->text(), QStringLiteral("700"));
    EXPECT_EQ(Form().cFreq->currentText(), QStringLiteral("25"));
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndTags) {
    // The item is found by object name, and its caption and integer data tag are both checked.
    auto* Item = Kadrel_Main->findChild<QMenu*>(QStringLiteral("MenuAspect"))
                     ->findChild<QAction*>(QStringLiteral("iSetAsp133"));
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->text(), QStringLiteral("1.33:1     (4 : 3)"));
    EXPECT_EQ(Item->data().toInt(), 133333);
}

TEST_F(MainWindowTest, ADisabledImageExplainsItselfInTheCaption) {
    // Hover events need a shown window. A disabled image button puts its reason in the caption,
    // and a plain edit field adds nothing.
    Show(Kadrel_Main);
    Hover(Form().bPreview);
    EXPECT_EQ(Kadrel_Main->windowTitle(), QStringLiteral("Kadrel (select resolution first)"));
    Hover(Form().bSave);
    EXPECT_EQ(Kadrel_Main->windowTitle(), QStringLiteral("Kadrel (applies to opened videos only)"));
    Hover(Form().eAspX);
    EXPECT_EQ(Kadrel_Main->windowTitle(), QStringLiteral("Kadrel"));
    Hover(Form().bPickRes);
    EXPECT_EQ(Kadrel_Main->windowTitle(), QStringLiteral("Kadrel (pick resolution)"));

    Kadrel_Main->SetResolution(720, 400);
    // Once a resolution is set, Preview is enabled and hovering it leaves the caption plain.
    Hover(Form().bPreview);
    EXPECT_EQ(Kadrel_Main->windowTitle(), QStringLiteral("Kadrel"));
}

TEST_F(MainWindowTest, ImageButtonsKeepASingleCaptionMark) {
    QLabel* Preview = Form().bPreview;
    // The leading underscore is the caption mark. Disabling twice adds it only once, enabling
    // twice removes it, and the enabled button shows the same picture as bAuto.
    Kadrel_Main->DisableImageButton(Preview);
    Kadrel_Main->DisableImageButton(Preview);
    EXPECT_EQ(Preview->property("hint").toString(), QStringLiteral("_select resolution first"));
    Kadrel_Main->EnableImageButton(Preview);
    Kadrel_Main->EnableImageButton(Preview);
    EXPECT_TRUE(Preview->isEnabled());
    EXPECT_EQ(Preview->property("hint").toString(), QStringLiteral("select resolution first"));
    EXPECT_TRUE(SamePicture(Preview, Form().bAuto));
}

TEST_F(MainWindowTest, SetResolutionShowsTheErrorAndItsLamp) {
    // The expected errors match 1 − (X/Y)/(16/9) for the 16 : 9 default. For example, 720 x 400
    // gives 1 − 1.8 × 9/16 = −1.25% and 704 x 400 gives 1 − 1.76 × 9/16 = 1.00%. A zero height
    // shows n/a with no lamp.
    const struct {
        int X, Y;
        const char* Error;
        QLabel* Ui::TKadrel_Main::*Lamp;
    } Cases[] = {
        {720, 400, "-1.25%", &Ui::TKadrel_Main::LedYellow},
        {768, 432, "0%", &Ui::TKadrel_Main::LedGreen},
        {640, 368, "2.17%", &Ui::TKadrel_Main::LedYellow},
        {704, 400, "1.00%", &Ui::TKadrel_Main::LedGreen},
        {0, 400, "100%", &Ui::TKadrel_Main::LedRed},
        {720, 0, "n/a", &Ui::TKadrel_Main::LedNone},
    };
    for (const auto& Case : Cases) {
        // A zero side stops the bitrate step that follows with its division error.
        Guarded([&] { Kadrel_Main->SetResolution(Case.X, Case.Y); });
        // Any resolution, even one with a zero side, enables Preview, while Save stays off without
        // an opened video.
        EXPECT_EQ(Form().eResX->text(), QString::number(Case.X));
        EXPECT_EQ(Form().eAspErr->text(), QLatin1String(Case.Error)) << Case.X << "x" << Case.Y;
        EXPECT_TRUE(SamePicture(Form().LedAspErr, Form().*Case.Lamp)) << Case.X << "x" << Case.Y;
        EXPECT_TRUE(Form().bPreview->isEnabled());
        EXPECT_FALSE(Form().bSave->isEnabled()) << "no video is open";
    }
    // Both zero-side cases add one division error each.
    EXPECT_EQ(Scripted.Errors, QStringList(2, QStringLiteral("Floating point division by zero")));

    // A negative width clears the resolution: all three fields show n/a and Preview is disabled
    // again.
    Kadrel_Main->SetResolution(-999, 480);
    for (QLineEdit* Edit : {Form().eResX, Form().eResY, Form().eAspErr})
        EXPECT_EQ(Edit->text(), QStringLiteral("n/a"));
    EXPECT_TRUE(SamePicture(Form().LedAspErr, Form().LedNone));
    EXPECT_FALSE(Form().bPreview->isEnabled());
    EXPECT_FALSE(Form().bSave->isEnabled());
    EXPECT_EQ(Kadrel_Main->GetResX(), -999);
}

TEST_F(MainWindowTest, SelectFrameRateMatchesAtThreeDecimals) {
    // A rate the list does not hold is shown too, after the listed ones, and
    // goes again once a listed rate is chosen.
    const struct {
        const char* Rate;
        const char* Shown;
        int Width;
    } Cases[] = {{"29.97", "29.97", 69},   {"30000/1001", "29.97", 69},  {"25/2", "12.5", 69},
                 {"23.976", "23.976", 69}, {"24000/1001", "23.976", 69}, {"25", "25", 55},
                 {"50", "50", 55},         {"60000/1001", "59.94", 69},  {"60", "60", 55},
                 {"30", "30", 55}};
    const int Listed = Form().cFreq->count();
    for (const auto& Case : Cases) {
        // Each rate is set through the session, and ParseFraction also reads forms such as
        // 30000/1001. That rate is 29.97003, so it selects 29.97 at three decimals.
        Kadrel_Main->session().SetFrameRate(ParseFraction(QLatin1String(Case.Rate)));
        EXPECT_EQ(Form().cFreq->currentText(), QLatin1String(Case.Shown)) << Case.Rate;
        // The bool adds one item only while the unlisted 12.5 is selected.
        EXPECT_EQ(Form().cFreq->count(), Listed + (Case.Shown == QLatin1String("12.5")))
            << Case.Rate;
        // The box fits its text after every change, with no recalculation.
        EXPECT_EQ(Form().cFreq->width(), Case.Width) << Case.Rate;
    }
}

TEST_F(MainWindowTest, SetAspectRatioWritesTheSplit) {
    const struct {
        double Ratio;
        const char *X, *Y;
    } Cases[] = {{1.33333, "4", "3"},   {1.33, "4", "3"},     {1.3333, "4", "3"},
                 {1.34, "1.34", "1"},   {1.77778, "16", "9"}, {1.7778, "16", "9"},
                 {2.35, "2.35", "1"},   {1.85, "1.85", "1"},  {2.0, "2", "1"},
                 {1.41421, "1.41", "1"}};
    for (const auto& Case : Cases) {
        // Ratios within rounding of 4 : 3 or 16 : 9 become those pairs. Any other ratio is written
        // to two decimals over 1, so 1.41421 becomes 1.41 : 1 and 2.0 becomes 2 : 1.
        Kadrel_Main->SetAspectRatio(Case.Ratio);
        EXPECT_EQ(Form().eAspX->text(), QLatin1String(Case.X)) << Case.Ratio;
        EXPECT_EQ(Form().eAspY->text(), QLatin1String(Case.Y)) << Case.Ratio;
    }
}

} // namespace

namespace {

TEST_F(MainWindowTest, AboutOpensBesideTheMainWindowWithoutBlockingIt) {
    emit Form().bAbout->clicked();
    EXPECT_TRUE(Kadrel_About->isVisible());
    // About is shown but not modal, so Scripted.Modals stays empty.
    EXPECT_FALSE(Kadrel_About->isModal());
    EXPECT_TRUE(Scripted.Modals.isEmpty());
}

} // namespace

namespace {

// The resolution picker, the bitrate options and the crop, about and script
// windows have no controls until they are first
// shown or reached for; what they hand over is there all the same, so the
// preview of a start that never opened the crop window shows its start picture.
TEST_F(MainWindowTest, WindowsNotYetOpenedHaveNoControlsButHandOverTheirState) {
    for (QWidget* Window : std::initializer_list<QWidget*>{Kadrel_Resolution, Kadrel_Opt,
                                                           Kadrel_Crop, Kadrel_About, Kadrel_Save})
        EXPECT_EQ(Window->findChild<QAbstractButton*>(), nullptr);

    // The script reads the view's first image while the view is modal. The job's 240 source width
    // is set even though the crop window was never shown.
    Kadrel_Main->SetResolution(320, 240);
    QSize Shown;
    Scripted.ModalScripts.push_back(
        [&](QDialog&) { Shown = Kadrel_View->ui().Image1->pixmap().size(); });
    emit Form().bPreview->clicked();
    EXPECT_EQ(Scripted.Modals, QStringList{"TKadrel_View"});
    EXPECT_EQ(Shown, QSize(240, 180));
    EXPECT_EQ(Kadrel_Main->session().Job().Source.Width, 240);
    EXPECT_FALSE(Kadrel_Crop->isVisible());
}

} // namespace

namespace {

// The multiplier boxes are 37 pixels wide; their text field still takes the
// widest multiplier whole, with the pixel the label keeps clear on each side.
TEST_F(MainWindowTest, MultiplierBoxesShowTheirWidestItemWhole) {
    for (QComboBox* Box : {Form().cMpX, Form().cMpY}) {
        QStyleOptionComboBox Option;
        Option.initFrom(Box);
        // The style's edit-field rectangle, inside the box's frame and arrow.
        const QRect Field = Box->style()->subControlRect(QStyle::CC_ComboBox, &Option,
                                                         QStyle::SC_ComboBoxEditField, Box);
        EXPECT_EQ(Box->width(), 37);
        // Two pixels come off for the clear pixel on each side, and "32" must still fit.
        EXPECT_GE(Field.width() - 2, Box->fontMetrics().horizontalAdvance(QStringLiteral("32")));
        EXPECT_TRUE(Box->rect().contains(Field));
    }
}

} // namespace
