/*
 * Drives the resolution picker dialog from the main window with scripted modal answers. The tests
 * cover choosing a row with Enter, beeping on OK or Enter with nothing selected, rebuilding the
 * list when a filter changes, the caption naming the ratio, and an empty list. They also cover
 * changing the ratio from the popup menu and ratio texts that cannot be computed. Pick queues a
 * script and then clicks the button, because the dialog runs modally and the script must run while
 * it is shown. Row reads columns 1 to 3 of the list model: width, height and error text.
 */
#include "app/main_window.h"
#include "framesize/resolution_window.h"
#include "window_fixture.h"

#include "ui_main_window.h"
#include "ui_resolution_window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTreeView>

namespace {

class PickerTest : public WindowSetTest {
protected:
    Ui::TKadrel_Main& Main() { return Kadrel_Main->ui(); }
    Ui::TKadrel_Resolution& Picker() { return Kadrel_Resolution->ui(); }

    // The texts of a row as the list shows them.
    QStringList Row(int Index) {
        const QAbstractItemModel* Model = Picker().RList->model();
        return {Model->index(Index, 1).data().toString(), Model->index(Index, 2).data().toString(),
                Model->index(Index, 3).data().toString()};
    }
    int RowCount() { return Picker().RList->model()->rowCount(); }
    void SelectRow(int Index) {
        Picker().RList->setCurrentIndex(Picker().RList->model()->index(Index, 0));
    }
    int SelectedCount() { return int(Picker().RList->selectionModel()->selectedRows().size()); }
    // Searches by the width and height texts only, and returns −1 when no row matches.
    int FindRow(int X, int Y) {
        for (int I = 0; I < RowCount(); ++I)
            if (Row(I).mid(0, 2) == QStringList{QString::number(X), QString::number(Y)})
                return I;
        return -1;
    }
    QStringList Resolution() {
        return {Main().eResX->text(), Main().eResY->text(), Main().eAspErr->text()};
    }
    // activated is emitted only by user interaction, so after setting the text the test emits it
    // by hand, which is what runs the window's handler.
    void ChooseMultiplier(QComboBox* Box, const QString& Text) {
        Box->setCurrentText(Text);
        emit Box->activated(Box->currentIndex());
    }
    // The event is sent straight to the edit, because nothing moves focus in the offscreen run.
    // The handler for leaving the field is what reads the ratio texts.
    void LeaveEdit(QWidget* Edit) {
        QFocusEvent Out(QEvent::FocusOut);
        QApplication::sendEvent(Edit, &Out);
    }
    // Opens the picker and runs Script while it is on screen.
    void Pick(std::function<void(QDialog&)> Script) {
        Scripted.ModalScripts.push_back(std::move(Script));
        emit Main().bPickRes->clicked();
    }
};

TEST_F(PickerTest, EnterOnASelectedRowHandsItToTheMainWindow) {
    Pick([this](QDialog&) {
        const int Index = FindRow(720, 400);
        ASSERT_GE(Index, 0);
        EXPECT_EQ(Row(Index), (QStringList{"720", "400", "-1.25%"}));
        // The 416 row directly follows the 400 row for the same width.
        EXPECT_EQ(Row(Index + 1), (QStringList{"720", "416", "2.64%"}));
        EXPECT_EQ(Row(FindRow(768, 432)), (QStringList{"768", "432", "0%"}));
        EXPECT_EQ(SelectedCount(), 0) << "nothing selected at first";
        SelectRow(Index);
        // Return on the selected row accepts it and copies width, height and error into the main
        // window.
        QTest::keyClick(Picker().RList, Qt::Key_Return);
    });
    EXPECT_EQ(Scripted.Modals, QStringList{"TKadrel_Resolution"});
    EXPECT_EQ(Resolution(), (QStringList{"720", "400", "-1.25%"}));
    // The ratio in the caption is shown with three decimals.
    EXPECT_EQ(Kadrel_Resolution->windowTitle(), QStringLiteral(" pick resolution (a/r 1.778:1)"));
}

TEST_F(PickerTest, OkWithoutASelectionBeepsAndEscChangesNothing) {
    Kadrel_Main->SetResolution(768, 432);
    Pick([this](QDialog& Dialog) {
        QTest::keyClick(Picker().RList, Qt::Key_Return);
        emit Picker().bOk->clicked();
        // Return with no selection and OK with no selection each beep once, and neither closes the
        // dialog.
        EXPECT_EQ(Scripted.Beeps, 2);
        EXPECT_TRUE(Dialog.isVisible());
        SelectRow(0);
        // Escape discards the dialog even though a row is now selected, so 768x432 stays.
        QTest::keyClick(&Dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(Resolution(), (QStringList{"768", "432", "0%"}));
}

TEST_F(PickerTest, FiltersRebuildTheListAtOnce) {
    // The checkboxes rebuild the candidates as soon as they change, even while the picker is
    // closed. In pairs mode that is one row per width, 63 rows.
    Picker().kFilterPairs->setChecked(true);
    EXPECT_EQ(Kadrel_Main->Candidates().Count(), (1024 - 32) / 16 + 1);
    EXPECT_GE(FindRow(720, 400), 0);
    EXPECT_EQ(FindRow(720, 416), -1);

    Picker().kFilterPairs->setChecked(false);
    Picker().kFilterApprox->setChecked(true);
    QStringList Kept;
    for (int I = 0; I < RowCount(); ++I)
        Kept << Row(I).mid(0, 2).join(QLatin1Char('x'));
    EXPECT_EQ(Kept, (QStringList{"256x144", "512x288", "768x432", "1024x576"}));

    // The filter panel follows the checkbox, and the checkbox's "hint" property changes between
    // "Hide" and "Show".
    Picker().kShowFilters->setChecked(true);
    EXPECT_FALSE(Picker().Panel2->isHidden());
    EXPECT_EQ(Picker().kShowFilters->property("hint").toString(), QStringLiteral("Hide filters"));
    Picker().kShowFilters->setChecked(false);
    EXPECT_TRUE(Picker().Panel2->isHidden());
    EXPECT_EQ(Picker().kShowFilters->property("hint").toString(), QStringLiteral("Show filters"));
}

TEST_F(PickerTest, CaptionNamesTheRatio) {
    const struct {
        double Ratio;
        const char* Caption;
    } Cases[] = {{16.0 / 9.0, " pick resolution (a/r 1.778:1)"},
                 {2.35, " pick resolution (a/r 2.350:1)"},
                 {2.0, " pick resolution (a/r 2:1)"},
                 {4.0 / 3.0, " pick resolution (a/r 1.333:1)"}};
    for (const auto& Case : Cases) {
        Kadrel_Main->SetAspectRatio(Case.Ratio);
        Pick([](QDialog&) {});
        EXPECT_EQ(Kadrel_Resolution->windowTitle(), QLatin1String(Case.Caption));
    }
}

TEST_F(PickerTest, AnEmptyListCanOnlyBeCancelled) {
    // A reversed width range leaves the list empty. OK then only beeps, and closing is the only
    // way out.
    Kadrel_Main->Candidates().SetWidthRange(700, 300);
    Pick([this](QDialog& Dialog) {
        EXPECT_EQ(RowCount(), 0);
        emit Picker().bOk->clicked();
        EXPECT_TRUE(Dialog.isVisible());
    });
    EXPECT_EQ(Scripted.Beeps, 1);
    EXPECT_TRUE(Main().eResX->text().isEmpty());
}

TEST_F(PickerTest, ARatioChangeKeepsTheWidthAndRecomputesTheHeight) {
    Kadrel_Main->SetResolution(720, 400);
    Scripted.MenuChoices.push_back(QStringLiteral("iSetAsp235"));
    emit Main().bAspect->clicked();
    ASSERT_EQ(Scripted.Popups.size(), 1u);
    EXPECT_EQ(Scripted.Popups[0].Menu, QStringLiteral("MenuAspect"));
    EXPECT_EQ(Scripted.Popups[0].Pos, Main().bAspect->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(Main().eAspX->text(), QStringLiteral("2.35"));
    // 720 / 2.35 ≈ 306.4, which aligns down to 304. (304 − 306.4) / 304 ≈ −0.78%, a level-0 error,
    // so the green light is shown.
    EXPECT_EQ(Resolution(), (QStringList{"720", "304", "-0.78%"}));
    EXPECT_TRUE(Main().LedAspErr->pixmap().toImage() == Main().LedGreen->pixmap().toImage());

    // 720 is not 32 plus a multiple of 32: the width has no row any more.
    ChooseMultiplier(Main().cMpX, QStringLiteral("32"));
    EXPECT_EQ(Resolution(), (QStringList{"n/a", "n/a", "n/a"}));
    ChooseMultiplier(Main().cMpX, QStringLiteral("16"));
    EXPECT_EQ(Resolution(), (QStringList{"n/a", "n/a", "n/a"}));
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(PickerTest, ARatioThatCannotBeComputedReportsAndKeepsTheResolution) {
    const struct {
        const char *X, *Y, *Message;
    } Cases[] = {{"16", "0", "Floating point division by zero"},
                 {"0", "0", "Invalid floating point operation"},
                 {"0", "9", "Floating point division by zero"},
                 {"-16", "9", "The aspect ratio cannot be negative."},
                 {"1e400", "1", "Floating point overflow"}};
    // Each case starts from 16:9 at 720x400, so a failure can only come from the bad ratio.
    for (const auto& Case : Cases) {
        Kadrel_Main->SetAspectRatio(16.0 / 9.0);
        Kadrel_Main->SetResolution(720, 400);
        Scripted.Errors.clear();
        Main().eAspX->setText(QLatin1String(Case.X));
        Main().eAspY->setText(QLatin1String(Case.Y));
        LeaveEdit(Main().eAspY);
        emit Main().bPickRes->clicked();
        // The error is reported twice, once when leaving the field and once on the picker button.
        // The picker stays closed, and the shown resolution is not touched.
        EXPECT_EQ(Scripted.Errors, (QStringList{Case.Message, Case.Message}))
            << Case.X << ":" << Case.Y;
        EXPECT_EQ(Resolution(), (QStringList{"720", "400", "-1.25%"}));
    }
    EXPECT_TRUE(Scripted.Modals.isEmpty()) << "the picker never opens";

    // With no resolution on show the ratio is not needed.
    Kadrel_Main->SetResolution(-999, -999);
    Scripted.Errors.clear();
    LeaveEdit(Main().eAspY);
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

} // namespace
