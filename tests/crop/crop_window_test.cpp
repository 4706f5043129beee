/*
 * Tests the crop window's properties panel as a crop calculator and checks what Ok and Cancel hand
 * to the main window, driving it only through the fixture's user-like helpers. A test usually
 * types a blank picture's size first, because that size bounds the margins and sets the ratio that
 * follows. It then picks a source ratio, types margins, and reads the target ratio in eAsp2, the
 * red marks in the preview, and the beeps and errors that Scripted records. Tests that go through
 * Advanced run their steps inside the modal script. Their result and the main window's edits are
 * checked only after the dialog has closed.
 */
#include "crop_window_fixture.h"

// The crop window's form, its properties panel as a crop calculator, and what
// Ok and Cancel hand to the main window.

namespace {

using PanelTest = CropWindowTest;

// Margins are recognised by an exact pixel match with this colour, so a preview mark of any other
// shade would produce no red columns.
const QRgb Red = qRgb(255, 0, 0);

// Columns of the shown picture that are red from top to bottom.
QList<int> RedColumns(const QImage& Picture) {
    QList<int> Columns;
    for (int X = 0; X < Picture.width(); ++X) {
        bool All = true;
        for (int Y = 0; Y < Picture.height() && All; ++Y)
            All = Picture.pixel(X, Y) == Red;
        if (All)
            Columns << X;
    }
    return Columns;
}

// Inclusive at both ends, so Range(0, 18) yields 19 columns; From above To yields an empty list.
QList<int> Range(int From, int To) {
    QList<int> Result;
    for (int I = From; I <= To; ++I)
        Result << I;
    return Result;
}

// The placeholder is the 240 x 180 picture, the size ShowsPlaceholder checks. The edits hold its
// size and a 4:3 ratio before any file is open.
TEST_F(PanelTest, StartsAsDesignedWithThePlaceholder) {
    EXPECT_EQ(Kadrel_Crop->size(), QSize(430, 254));
    EXPECT_TRUE(Kadrel_Crop->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(Kadrel_Crop->windowTitle(), QStringLiteral(" advanced aspect ratio & cropping"));
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(240, 180));
    EXPECT_EQ(Form().Preview->geometry(), QRect(4, 4, 240, 180));
    EXPECT_EQ(Form().PropPanel->geometry(), QRect(248, 4, 177, 213));
    const QStringList Texts = {Form().eResX->text(), Form().eResY->text(), Form().eAspX->text(),
                               Form().eAspY->text(), Form().eFrame->text()};
    EXPECT_EQ(Texts, (QStringList{"240", "180", "4", "3", "100"}));
    EXPECT_EQ(Margins(), QStringList(4, QStringLiteral("0")));
    for (QWidget* Off :
         std::initializer_list<QWidget*>{Form().bReset, Form().eFrame, Form().bGoTo, Form().bFwd,
                                         Form().bFastFwd, Form().bZoomIn, Form().bZoomOut})
        EXPECT_FALSE(Off->isEnabled()) << Off->objectName().toStdString();
    for (QWidget* On : std::initializer_list<QWidget*>{Form().bOpen, Form().eResX, Form().eResY,
                                                       Form().eAspX, Form().eAspY})
        EXPECT_TRUE(On->isEnabled()) << On->objectName().toStdString();
    // eAsp2 only shows the computed target ratio, so it can neither be typed into nor take focus.
    EXPECT_TRUE(Form().eAsp2->isReadOnly());
    EXPECT_EQ(Form().eAsp2->focusPolicy(), Qt::NoFocus);
    const QStringList Hints = {Form().bOpen->toolTip(), Form().bReset->toolTip(),
                               Form().bGoTo->toolTip(), Form().bFwd->toolTip(),
                               Form().bFastFwd->toolTip()};
    EXPECT_EQ(Hints,
              (QStringList{"Open file", "Close file", "Go to frame", "Next frame", "Forward"}));
}

TEST_F(PanelTest, PopupsCarryTheirCaptionsTagsAndStates) {
    // Tag is the integer in the action's data(): 2 and 1 for the two presets, 0 for every other
    // item listed.
    const struct {
        const char *Menu, *Item, *Caption;
        int Tag;
        bool Enabled;
    } Items[] = {{"MenuFile", "iSaveBmp", "Save as bitmap...", 0, false},
                 {"MenuFile", "iSavePng", "Save as png...", 0, false},
                 {"MenuFile", "iAutoCrop", "Autocrop", 0, true},
                 {"MenuFile", "iCropReset", "Reset cropping values", 0, false},
                 {"MenuAsp", "iAsp178", "1.78:1     (16:9)", 2, true},
                 {"MenuAsp", "iAsp133", "1.33:1     (4 : 3)", 1, true},
                 {"MenuAsp", "iAspAuto", "Auto", 0, true}};
    for (const auto& I : Items) {
        QAction* Action = Item(I.Menu, I.Item);
        ASSERT_NE(Action, nullptr) << I.Item;
        EXPECT_EQ(Action->text(), QLatin1String(I.Caption));
        EXPECT_EQ(Action->data().toInt(), I.Tag) << I.Item;
        EXPECT_EQ(Action->isEnabled(), I.Enabled) << I.Item;
    }
    EXPECT_TRUE(Item("MenuFile", "N2")->isSeparator());
    EXPECT_TRUE(Item("MenuAsp", "N1")->isSeparator());
    EXPECT_FALSE(Item("MenuAsp", "iAspAuto")->isChecked());
    // Each popup is opened with an empty choice, only so that Scripted.Popups records which menu
    // appeared. The aspect menu must appear at bAspect's top-left corner in global coordinates.
    ChooseFile("");
    ChooseAspect("");
    ASSERT_EQ(Scripted.Popups.size(), 2u);
    EXPECT_EQ(Scripted.Popups[0].Menu, QStringLiteral("MenuFile"));
    EXPECT_EQ(Scripted.Popups[1].Menu, QStringLiteral("MenuAsp"));
    EXPECT_EQ(Scripted.Popups[1].Pos, Form().bAspect->mapToGlobal(QPoint(0, 0)));
    // A left click on the preview pops nothing up.
    QTest::mouseClick(Form().Preview, Qt::LeftButton);
    EXPECT_EQ(Scripted.Popups.size(), 2u);
}

// Shown is the expected eAsp2 text. MainX, MainY and MainHeight are the main window's expected
// ratio pair and height after Ok, with its width kept at 640.
struct TargetCase {
    const char* Preset; // the source a/r menu item
    CropMargins Crop;
    const char *Shown, *MainX, *MainY, *MainHeight;
};

// A crop typed on a 720 x 576 blank picture; Ok hands the target to the main
// window, which keeps the width and recomputes the height and bits per pixel.
TEST_F(PanelTest, OkHandsTheTargetRatioToTheMainWindow) {
    // Worked ratios, all on 720 x 576. For 16:9 with 72 rows cut top and bottom, 432 rows remain
    // and 16/9 × 576/432 = 2.37. For 4:3 with 8 columns cut each side, 4/3 × 704/720 = 1.30. A
    // cropped ratio goes over as its value to 1; the uncropped preset goes over as 16 and 9.
    const TargetCase Cases[] = {{"iAsp178", {0, 0, 72, 72}, "2.37", "2.37", "1", "272"},
                                {"iAsp133", {8, 8, 0, 0}, "1.30", "1.30", "1", "496"},
                                {"iAsp178", {0, 0, 0, 0}, "1.78", "16", "9", "368"}};
    for (const TargetCase& C : Cases) {
        // The main window is reset to 640 x 480 before each case, so every expected height starts
        // from the same width.
        Kadrel_Main->SetResolution(640, 480);
        const int Result = Advanced([&] {
            TypeResolution(720, 576);
            ChooseAspect(C.Preset);
            Type(Form().eX1, QString::number(C.Crop.X1));
            Type(Form().eX2, QString::number(C.Crop.X2));
            Type(Form().eY1, QString::number(C.Crop.Y1));
            Type(Form().eY2, QString::number(C.Crop.Y2));
            EXPECT_EQ(Form().eAsp2->text(), QLatin1String(C.Shown));
            QTest::mouseClick(Form().bOk, Qt::LeftButton);
            EXPECT_FALSE(Kadrel_Crop->isVisible());
        });
        // Result is taken inside the modal script after Ok, so Accepted here shows that Ok closed
        // the dialog.
        EXPECT_EQ(Result, QDialog::Accepted);
        EXPECT_EQ(MainForm().eAspX->text(), QLatin1String(C.MainX)) << C.Shown;
        EXPECT_EQ(MainForm().eAspY->text(), QLatin1String(C.MainY)) << C.Shown;
        EXPECT_EQ(MainForm().eResX->text(), QStringLiteral("640")) << C.Shown;
        EXPECT_EQ(MainForm().eResY->text(), QLatin1String(C.MainHeight)) << C.Shown;
    }
    // The bits per pixel follow the new height: those of 640 x 368.
    const QString AfterOk = MainForm().eBps->text();
    // Setting 640 x 368 by hand reproduces the bits per pixel Ok left, and 640 x 480 changes them.
    // That shows eBps was recomputed for the new height.
    Kadrel_Main->SetResolution(640, 368);
    EXPECT_EQ(MainForm().eBps->text(), AfterOk);
    Kadrel_Main->SetResolution(640, 480);
    EXPECT_NE(MainForm().eBps->text(), AfterOk);
    EXPECT_TRUE(Scripted.Errors.isEmpty()) << Scripted.Errors.join(" | ").toStdString();
}

// Cancel and Esc hand nothing over and undo nothing in the crop window.
TEST_F(PanelTest, CancelAndEscHandNothingOverAndTheValuesStay) {
    // The main window's 16:9 ratio and height 352 must survive both rejected openings unchanged.
    Kadrel_Main->SetResolution(640, 352);
    const auto Crop = [&] {
        TypeResolution(720, 576);
        ChooseAspect("iAsp133");
        Type(Form().eY1, QStringLiteral("72"));
    };
    EXPECT_EQ(Advanced([&] {
                  Crop();
                  QTest::mouseClick(Form().bCancel, Qt::LeftButton);
              }),
              QDialog::Rejected);
    // The second opening types nothing; Esc in a margin edit alone rejects the dialog.
    EXPECT_EQ(Advanced([&] { QTest::keyClick(Form().eY2, Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_FALSE(Kadrel_Crop->isVisible());
    EXPECT_EQ(MainForm().eAspX->text(), QStringLiteral("16"));
    EXPECT_EQ(MainForm().eAspY->text(), QStringLiteral("9"));
    EXPECT_EQ(MainForm().eResY->text(), QStringLiteral("352"));
    // A third opening shows the typed margin, the 4:3 preset and width 720 kept from the cancelled
    // session.
    Advanced([&] {
        EXPECT_EQ(Form().eY1->text(), QStringLiteral("72"));
        EXPECT_EQ(Form().eAspX->text(), QStringLiteral("4"));
        EXPECT_EQ(Form().eResX->text(), QStringLiteral("720"));
    });
}

TEST_F(PanelTest, AMarginThatLeavesNoPixelIsClampedWithABeep) {
    TypeResolution(720, 576);
    Type(Form().eX2, QStringLiteral("700"));
    EXPECT_EQ(Scripted.Beeps, 0);
    Type(Form().eX1, QStringLiteral("30"));
    // The clamp leaves exactly one pixel column uncropped, column 19, which the red columns skip.
    EXPECT_EQ(Form().eX1->text(), QStringLiteral("19")); // 720 - 700 - 1
    EXPECT_EQ(Scripted.Beeps, 1);
    QList<int> Red = Range(0, 18);
    Red << Range(20, 719);
    EXPECT_EQ(RedColumns(Form().Preview->picture()), Red);
    // The up-down button cannot pass the limit either.
    Form().UpDownX1->step(1);
    EXPECT_EQ(Form().eX1->text(), QStringLiteral("19"));
    EXPECT_EQ(Scripted.Beeps, 2);
    Form().UpDownX1->step(-1);
    EXPECT_EQ(Form().eX1->text(), QStringLiteral("18"));
    EXPECT_EQ(Scripted.Beeps, 2);
}

// Margins are marked on a preview at full source size, so 8 columns cut from the right start at
// 720 − 8 = 712.
TEST_F(PanelTest, MarginsShowInRedInSourcePixels) {
    TypeResolution(720, 576);
    Type(Form().eX1, QStringLiteral("8"));
    Type(Form().eX2, QStringLiteral("8"));
    QList<int> Red = Range(0, 7);
    Red << Range(712, 719);
    EXPECT_EQ(RedColumns(Form().Preview->picture()), Red);
    EXPECT_EQ(Form().Preview->picture().size(), QSize(720, 576));
    // The source picture itself never carries the marks.
    EXPECT_TRUE(RedColumns(Kadrel_Crop->Picture()).isEmpty());
}

TEST_F(PanelTest, AClearedOrWrongMarginBecomesZeroAtOnce) {
    TypeResolution(720, 576);
    ChooseAspect("iAsp178");
    Type(Form().eX1, QStringLiteral("8"));
    // With 8 columns cut from the left, 16/9 × 712/720 = 1.76; clearing the margin brings back
    // 1.78.
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.76"));
    Type(Form().eX1, QString());
    EXPECT_EQ(Form().eX1->text(), QStringLiteral("0"));
    EXPECT_TRUE(RedColumns(Form().Preview->picture()).isEmpty());
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.78"));
    // Pasted text that is no whole number.
    Form().eY2->setText(QStringLiteral("1O"));
    EXPECT_EQ(Form().eY2->text(), QStringLiteral("0"));
    EXPECT_EQ(Scripted.Beeps, 0);
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(PanelTest, ResetItemIsEnabledWhileAnyMarginTextIsNotZero) {
    QAction* Reset = Item("MenuFile", "iCropReset");
    Type(Form().eY1, QStringLiteral("5"));
    EXPECT_TRUE(Reset->isEnabled());
    // The Reset item compares the margin texts with "0" literally, so "00" still counts as a
    // margin.
    Form().eY1->setText(QStringLiteral("00")); // pasted: typing over "0" replaces it
    EXPECT_TRUE(Reset->isEnabled()) << "\"00\" is not the text \"0\"";
    Type(Form().eY1, QStringLiteral("0"));
    EXPECT_FALSE(Reset->isEnabled());
    Type(Form().eX2, QStringLiteral("3"));
    Type(Form().eY2, QStringLiteral("4"));
    ChooseFile("iCropReset");
    EXPECT_EQ(Margins(), QStringList(4, QStringLiteral("0")));
    EXPECT_FALSE(Reset->isEnabled());
}

TEST_F(PanelTest, AutoTakesSquarePixelsWithoutAVideo) {
    ChooseAspect("iAspAuto");
    EXPECT_TRUE(Item("MenuAsp", "iAspAuto")->isChecked());
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("4")); // 240 / 180 rounds to 1.33
    EXPECT_EQ(Form().eAspY->text(), QStringLiteral("3"));
    EXPECT_FALSE(Form().eAspX->isEnabled());
    EXPECT_FALSE(Form().eAspY->isEnabled());
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.33"));

    TypeResolution(720, 480);
    // In Auto mode the ratio is width over height written against 1: 720 / 480 gives 1.50 over 1.
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("1.50"));
    EXPECT_EQ(Form().eAspY->text(), QStringLiteral("1"));
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.50"));

    // Off again: the values stay, the edits open up.
    ChooseAspect("iAspAuto");
    EXPECT_FALSE(Item("MenuAsp", "iAspAuto")->isChecked());
    EXPECT_TRUE(Form().eAspX->isEnabled());
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("1.50"));
}

// Auto on a picture of no height fails; the edits stay open with Auto off.
TEST_F(PanelTest, AutoThatCannotComputeStaysOff) {
    // The errors raised by the zero height itself are cleared, so only the one raised by Auto is
    // counted.
    TypeResolution(720, 0);
    Scripted.Errors.clear();
    ChooseAspect("iAspAuto");
    EXPECT_EQ(Scripted.Errors, QStringList{"Floating point division by zero"});
    EXPECT_FALSE(Item("MenuAsp", "iAspAuto")->isChecked());
    EXPECT_TRUE(Form().eAspX->isEnabled());
    EXPECT_TRUE(Form().eAspY->isEnabled());
    // Autocrop on a picture without rows finds nothing and breaks nothing.
    ChooseFile("iAutoCrop");
    EXPECT_EQ(Margins(), QStringList(4, QStringLiteral("0")));
    TypeResolution(1, 1);
    ChooseFile("iAutoCrop");
    EXPECT_EQ(Margins(), QStringList(4, QStringLiteral("0")));
}

// Ok hands over nothing it cannot compute; the window stays open.
TEST_F(PanelTest, OkWithAZeroDivisorShowsTheErrorAndStays) {
    EXPECT_EQ(Advanced([&] {
                  Enter(Form().eAspY, QStringLiteral("0"));
                  QTest::mouseClick(Form().bOk, Qt::LeftButton);
                  EXPECT_TRUE(Kadrel_Crop->isVisible());
                  QTest::mouseClick(Form().bCancel, Qt::LeftButton);
              }),
              QDialog::Rejected);
    // Two errors are expected: leaving eAspY with 0 reports one, and the Ok click that cannot
    // compute reports the other.
    EXPECT_EQ(Scripted.Errors, QStringList(2, QStringLiteral("Floating point division by zero")));
    EXPECT_EQ(MainForm().eAspX->text(), QStringLiteral("16"));
}

TEST_F(PanelTest, APresetSwitchesAutoOff) {
    TypeResolution(720, 480);
    ChooseAspect("iAspAuto");
    ChooseAspect("iAsp178");
    EXPECT_FALSE(Item("MenuAsp", "iAspAuto")->isChecked());
    // A preset writes its own pair, 16 and 9, over Auto's computed 1.50 and reopens both edits.
    EXPECT_EQ(Form().eAspX->text(), QStringLiteral("16"));
    EXPECT_EQ(Form().eAspY->text(), QStringLiteral("9"));
    EXPECT_TRUE(Form().eAspX->isEnabled());
    EXPECT_TRUE(Form().eAspY->isEnabled());
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.78"));
    ChooseAspect("iAsp133");
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.33"));
}

TEST_F(PanelTest, TypedSourceAspectCountsWhenTheEditIsLeft) {
    TypeResolution(720, 576);
    Enter(Form().eAspX, QStringLiteral("2.35"));
    Enter(Form().eAspY, QStringLiteral("1"));
    // With no crop the target equals the typed source ratio; it counts only once each edit is left
    // with Enter.
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("2.35"));
}

// Errors show in the standard box and leave the target as it was.
TEST_F(PanelTest, BadResolutionsAndZeroDivisorsShowTheirErrors) {
    TypeResolution(720, 576);
    ASSERT_EQ(Form().eAsp2->text(), QStringLiteral("1.33"));
    Enter(Form().eAspY, QStringLiteral("0"));
    // The width is set rather than typed, so no key handler runs first. The Return key alone runs
    // the exit handler that rejects it.
    Form().eResX->setText(QStringLiteral("72O"));
    Form().eResX->setFocus();
    QTest::keyClick(Form().eResX, Qt::Key_Return);
    EXPECT_EQ(Scripted.Errors, (QStringList{"Floating point division by zero",
                                            "'72O' is not a valid integer value"}));
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.33"));
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(720, 576));

    Enter(Form().eAspY, QStringLiteral("3"));
    Scripted.Errors.clear();
    // A zero width must raise an error and leave the target shown at the 4:3 ratio restored just
    // before.
    TypeResolution(0, 576);
    EXPECT_EQ(Scripted.Errors.value(0), QStringLiteral("Invalid floating point operation"));
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.33"));
}

TEST_F(PanelTest, ImpossibleSizesAreRefusedAndEmptyOnesDoNoHarm) {
    // The refused size must leave the placeholder picture in place.
    TypeResolution(100000, 100000);
    ASSERT_FALSE(Scripted.Errors.isEmpty());
    EXPECT_TRUE(Scripted.Errors.first().contains(QStringLiteral("too large")))
        << Scripted.Errors.first().toStdString();
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(240, 180));
    Scripted.Errors.clear();
    // A refused size goes back to the one in force: the height then applies
    // to the width that stayed.
    TypeResolution(8193, 100);
    EXPECT_EQ(Scripted.Errors.size(), 1);
    EXPECT_EQ(Form().eResX->text(), QStringLiteral("240"));
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(240, 100));
    // 8193 is refused while 8192 is accepted, so the width limit lies between them.
    TypeResolution(8192, 16);
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(8192, 16));

    Enter(Form().eResX, QStringLiteral("352"));
    // Heights of 0 and −5 leave a null picture, and typing margins on it must do no harm.
    for (const char* Size : {"0", "-5"}) {
        Form().eResY->setText(QLatin1String(Size));
        Form().eResY->setFocus();
        QTest::keyClick(Form().eResY, Qt::Key_Return);
        EXPECT_TRUE(Kadrel_Crop->Picture().isNull()) << Size;
        Type(Form().eY1, QStringLiteral("4"));
        Type(Form().eX1, QStringLiteral("4"));
    }
    TypeResolution(352, 288);
    EXPECT_EQ(Kadrel_Crop->Picture().size(), QSize(352, 288));
    Form().eX1->setText(QStringLiteral("0"));
    Form().eY1->setText(QStringLiteral("0"));
    // Margins reset to zero on 352 x 288 with 4:3 give back the plain 1.33.
    EXPECT_EQ(Form().eAsp2->text(), QStringLiteral("1.33"));
}

// Showing the window fills the edits left empty from the main window.
TEST_F(PanelTest, EmptyEditsTakeTheMainWindowsValuesWhenShown) {
    Kadrel_Main->SetResolution(640, 352);
    // Only edits left empty are filled, so eAspX keeps its 5 while eAspY takes 9 from the main
    // window's ratio.
    for (QLineEdit* Edit : {Form().eAspY, Form().eResX, Form().eResY})
        Edit->setText(QString());
    Form().eAspX->setText(QStringLiteral("5"));
    // The fixture's SetUp already showed the window, so it is hidden first and Advanced shows it
    // again.
    Kadrel_Crop->hide();
    Advanced([&] {
        const QStringList Texts = {Form().eAspX->text(), Form().eAspY->text(), Form().eResX->text(),
                                   Form().eResY->text()};
        EXPECT_EQ(Texts, (QStringList{"5", "9", "640", "352"}));
    });
}

} // namespace
