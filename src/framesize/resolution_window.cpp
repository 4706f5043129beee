/*
 * A picker dialog over the shared CandidateTable, whose form is built on first need; FormBuilt
 * sets up the list and loads the stored filter settings. PickResolution refills and filters the
 * table for a ratio, clears the selection and shows the dialog modally, returning the chosen row's
 * index in the table or -1. Each filter box rebuilds and refilters the table at once from the live
 * session's ratio, and Enter in the list acts as Ok.
 */
#include "framesize/resolution_window.h"

#include "ui_resolution_window.h"

#include "core/std_func.h"
#include "framesize/candidate_model.h"
#include "framesize/candidates.h"
#include "platform/desktop.h"
#include "platform/hints.h"
#include "session/session.h"

#include <QHeaderView>
#include <QKeyEvent>

TKadrel_Resolution* Kadrel_Resolution = nullptr;

// The model is made now, parented to the dialog, but is attached to the list only in FormBuilt.
TKadrel_Resolution::TKadrel_Resolution(Session& Live, CandidateTable& Table, QWidget* Parent)
    : DeferredDialog(Parent), Form(this, &TKadrel_Resolution::FormBuilt), Live(Live), Table(Table),
      Model(new CandidateModel(Table, this)) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog is a tool window that does not keep the application running when it is the last
    // one closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

TKadrel_Resolution::~TKadrel_Resolution() = default;

Ui::TKadrel_Resolution& TKadrel_Resolution::ui() {
    return *Form;
}

void TKadrel_Resolution::FormBuilt() {
    setFixedSize(201, 337);

    QTreeView* List = Form->RList;
    // The four column widths total 168, inside the dialog's fixed width of 201.
    List->setModel(Model);
    List->header()->setStretchLastSection(false);
    List->setColumnWidth(CandidateModel::ImageColumn, 24);
    List->setColumnWidth(CandidateModel::XColumn, 40);
    List->setColumnWidth(CandidateModel::YColumn, 40);
    List->setColumnWidth(CandidateModel::ErrorColumn, 64);
    // Every second row is tinted, the others keep the list's white.
    QPalette Colours = List->palette();
    Colours.setColor(QPalette::Base, Qt::white);
    Colours.setColor(QPalette::AlternateBase, QColor(245, 244, 235));
    List->setPalette(Colours);

    // Lets eventFilter see the list's key presses and turn Enter into Ok.
    List->installEventFilter(this);
    ConnectHandler(Form->bOk, &QPushButton::clicked, this, &TKadrel_Resolution::bOkClick);
    // Each of these boxes rebuilds and refilters the table on every toggle.
    for (QCheckBox* Box :
         {Form->kFilterExtreme, Form->kFilterErr, Form->kFilterApprox, Form->kFilterPairs})
        ConnectHandler(Box, &QCheckBox::toggled, this, &TKadrel_Resolution::kFilterClick);
    ConnectHandler(Form->kShowFilters, &QCheckBox::toggled, this,
                   &TKadrel_Resolution::kShowFiltersClick);

    // Must follow the connections above; even then a box whose stored state matches its designed
    // state emits no toggled, so its handler does not run.
    FormCreate();
}

// Checking a loaded box runs its handler, so the list and the filter panel
// follow the stored state at once.
void TKadrel_Resolution::FormCreate() {
    const FilterSettings Filters = LoadFilterSettings();
    Form->kShowFilters->setChecked(Filters.Visible);
    Form->kFilterExtreme->setChecked(Filters.Extreme);
    Form->kFilterErr->setChecked(Filters.Sake);
    Form->kFilterApprox->setChecked(Filters.Perfect);
    Form->kFilterPairs->setChecked(Filters.Pairs);
    Form->kAutosizeWide->setChecked(Filters.WideAutosize);
}

// Braced in the order of FilterSettings' members, so this order must follow that struct.
FilterSettings TKadrel_Resolution::Filters() const {
    return {Form->kShowFilters->isChecked(), Form->kFilterExtreme->isChecked(),
            Form->kFilterErr->isChecked(),   Form->kFilterApprox->isChecked(),
            Form->kFilterPairs->isChecked(), Form->kAutosizeWide->isChecked()};
}

void TKadrel_Resolution::FillCandidates(bool Pairs, double Ratio) {
    // The caption set here is the form's, which must not come after it.
    Form.Build();
    // A ratio of 1.7778 gives " pick resolution (a/r 1.778:1)" when FloatToText rounds to 3
    // decimals.
    setWindowTitle(QStringLiteral(" pick resolution (a/r ") + FloatToText(Ratio, 3) +
                   QStringLiteral(":1)"));
    // The multipliers are read from the session at each fill, so a change there shows at the next
    // fill.
    Table.Fill(Ratio, Live.MultiplierX(), Live.MultiplierY(), Pairs);
    Model->TableChanged();
}

void TKadrel_Resolution::ApplyFilters() {
    // Braced in CandidateFilters' order: kFilterErr sets SakeOnly, kFilterExtreme NoExtremes,
    // kFilterApprox PerfectOnly.
    Table.Filter({Form->kFilterErr->isChecked(), Form->kFilterExtreme->isChecked(),
                  Form->kFilterApprox->isChecked()});
    Model->TableChanged();
}

int TKadrel_Resolution::SelectedRow() const {
    const QModelIndexList Rows = Form->RList->selectionModel()->selectedRows();
    return Rows.isEmpty() ? -1 : Rows.constFirst().row();
}

// The result indexes the filtered table, so a caller reads it with Table.X and Table.Y. Clearing
// the current index and the selection makes Ok beep until a row is chosen.
int TKadrel_Resolution::PickResolution(double Ratio) {
    FillCandidates(Form->kFilterPairs->isChecked(), Ratio);
    ApplyFilters();
    Form->RList->setCurrentIndex({});
    Form->RList->clearSelection();
    return ShowModal(*this) == QDialog::Accepted ? SelectedRow() : -1;
}

// The list takes focus when shown, so arrow keys and Enter reach it.
void TKadrel_Resolution::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    Form->RList->setFocus();
}

// Ok with no row selected beeps and returns focus to the list without closing.
void TKadrel_Resolution::bOkClick() {
    if (SelectedRow() < 0) {
        Beep();
        Form->RList->setFocus();
        return;
    }
    accept();
}

// Uses the session's current ratio, not the ratio last passed to PickResolution.
void TKadrel_Resolution::kFilterClick() {
    FillCandidates(Form->kFilterPairs->isChecked(), Live.AspectRatio());
    ApplyFilters();
    if (isVisible())
        Form->RList->setFocus();
}

void TKadrel_Resolution::kShowFiltersClick() {
    const bool Shown = Form->kShowFilters->isChecked();
    // The panel follows the box, and the hint and tooltip name the action the next toggle would
    // take.
    Form->Panel2->setVisible(Shown);
    const QString Hint = Shown ? QStringLiteral("Hide filters") : QStringLiteral("Show filters");
    SetHint(Form->kShowFilters, Hint);
    Form->kShowFilters->setToolTip(Hint);
    if (isVisible())
        Form->RList->setFocus();
}

bool TKadrel_Resolution::eventFilter(QObject* Watched, QEvent* Event) {
    // Enter in the list acts as Ok; Esc is the dialog's own Cancel.
    if (Watched == Form->RList && Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            // Clicking bOk keeps the no-selection check; returning true stops the list from
            // handling the key itself.
            Form->bOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
