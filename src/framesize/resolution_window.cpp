#include "framesize/resolution_window.h"

#include "ui_resolution_window.h"

#include "app/main_window.h"
#include "core/std_func.h"
#include "framesize/aspect.h"
#include "framesize/candidates.h"
#include "platform/desktop.h"
#include "platform/hints.h"

#include <QKeyEvent>

TKadrel_Resolution* Kadrel_Resolution = nullptr;

namespace {

enum Column { ImageColumn, XColumn, YColumn, ErrorColumn };

// The row pictures by error level: green, yellow, red lamps.
const QIcon& LevelIcon(int Level) {
    static const QIcon Icons[] = {QIcon(QStringLiteral(":/images/led_green.png")),
                                  QIcon(QStringLiteral(":/images/led_yellow.png")),
                                  QIcon(QStringLiteral(":/images/led_red.png"))};
    return Icons[Level];
}

} // namespace

TKadrel_Resolution::TKadrel_Resolution(QWidget* Parent)
    : QDialog(Parent), Form(std::make_unique<Ui::TKadrel_Resolution>()) {
    Form->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(201, 337);

    QTreeWidget* List = Form->RList;
    List->setColumnWidth(ImageColumn, 24);
    List->setColumnWidth(XColumn, 40);
    List->setColumnWidth(YColumn, 40);
    List->setColumnWidth(ErrorColumn, 64);
    // Every second row is tinted, the others keep the list's white.
    QPalette Colours = List->palette();
    Colours.setColor(QPalette::Base, Qt::white);
    Colours.setColor(QPalette::AlternateBase, QColor(245, 244, 235));
    List->setPalette(Colours);

    List->installEventFilter(this);
    ConnectHandler(Form->bOk, &QPushButton::clicked, this, &TKadrel_Resolution::bOkClick);
    for (QCheckBox* Box :
         {Form->kFilterExtreme, Form->kFilterErr, Form->kFilterApprox, Form->kFilterPairs})
        ConnectHandler(Box, &QCheckBox::toggled, this, &TKadrel_Resolution::kFilterClick);
    ConnectHandler(Form->kShowFilters, &QCheckBox::toggled, this,
                   &TKadrel_Resolution::kShowFiltersClick);

    FormCreate();
}

TKadrel_Resolution::~TKadrel_Resolution() = default;

// Checking a loaded box runs its handler, so the list and the filter panel
// follow the stored state at once.
void TKadrel_Resolution::FormCreate() {
    const FilterSettings Filters = LoadFilterSettings();
    Form->kShowFilters->setChecked(Filters.Visible);
    Form->kFilterExtreme->setChecked(Filters.Extreme);
    Form->kFilterErr->setChecked(Filters.Sake);
    Form->kFilterApprox->setChecked(Filters.Perfect);
    Form->kFilterPairs->setChecked(Filters.Pairs);
}

FilterSettings TKadrel_Resolution::Filters() const {
    return {Form->kShowFilters->isChecked(), Form->kFilterExtreme->isChecked(),
            Form->kFilterErr->isChecked(), Form->kFilterApprox->isChecked(),
            Form->kFilterPairs->isChecked()};
}

void TKadrel_Resolution::FillCandidates(bool Pairs, double Ratio) {
    setWindowTitle(QStringLiteral(" pick resolution (a/r ") + FloatToText(Ratio, 3) +
                   QStringLiteral(":1)"));
    CandidateGrid Grid{Kadrel_Main->MinWidth, Kadrel_Main->MaxWidth, 1, 1};
    Kadrel_Main->GetMultipliers(Grid.MulX, Grid.MulY);
    Form->RList->clear();
    Rows = BuildCandidates(Ratio, Grid, Pairs);
    ShowRows();
}

void TKadrel_Resolution::ApplyFilters() {
    ::ApplyFilters(Rows, {Form->kFilterErr->isChecked(), Form->kFilterExtreme->isChecked(),
                          Form->kFilterApprox->isChecked()});
    ShowRows();
}

void TKadrel_Resolution::ShowRows() {
    QList<QTreeWidgetItem*> Items;
    Items.reserve(qsizetype(Rows.size()));
    for (const Candidate& Row : Rows) {
        auto* Item = new QTreeWidgetItem;
        Item->setIcon(ImageColumn, LevelIcon(ErrorLevel(Row.Error)));
        Item->setText(XColumn, QString::number(Row.X));
        Item->setTextAlignment(XColumn, Qt::AlignRight | Qt::AlignVCenter);
        Item->setText(YColumn, QString::number(Row.Y));
        Item->setText(ErrorColumn, FormatAspectError(Row.Error));
        Item->setTextAlignment(ErrorColumn, Qt::AlignRight | Qt::AlignVCenter);
        Items.append(Item);
    }
    Form->RList->clear();
    Form->RList->addTopLevelItems(Items);
}

int TKadrel_Resolution::CandidateCount() const {
    return int(Rows.size());
}

int TKadrel_Resolution::GetCandidateX(int Index) const {
    return Index >= 0 && Index < CandidateCount() ? Rows[size_t(Index)].X : NoValue;
}

int TKadrel_Resolution::GetCandidateY(int Index) const {
    return Index >= 0 && Index < CandidateCount() ? Rows[size_t(Index)].Y : NoValue;
}

void TKadrel_Resolution::PickResolution(double Ratio) {
    FillCandidates(Form->kFilterPairs->isChecked(), Ratio);
    ApplyFilters();
    Form->RList->setCurrentItem(nullptr);
    Form->RList->clearSelection();
    if (ShowModal(*this) != QDialog::Accepted)
        return;
    const int Row = Form->RList->indexOfTopLevelItem(Form->RList->selectedItems().constFirst());
    Kadrel_Main->SetResolution(GetCandidateX(Row), GetCandidateY(Row));
}

void TKadrel_Resolution::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    Form->RList->setFocus();
}

void TKadrel_Resolution::bOkClick() {
    if (Form->RList->selectedItems().isEmpty()) {
        Beep();
        Form->RList->setFocus();
        return;
    }
    accept();
}

void TKadrel_Resolution::kFilterClick() {
    FillCandidates(Form->kFilterPairs->isChecked(), Kadrel_Main->GetAspectRatio());
    ApplyFilters();
    if (isVisible())
        Form->RList->setFocus();
}

void TKadrel_Resolution::kShowFiltersClick() {
    const bool Shown = Form->kShowFilters->isChecked();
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
            Form->bOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
