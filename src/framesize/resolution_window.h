#pragma once

#include "core/settings.h"
#include "platform/deferred_dialog.h"

class CandidateModel;
class CandidateTable;
class Session;

namespace Ui {
class TKadrel_Resolution;
}

// The resolution picker: every candidate of the session's ratio and
// multipliers, narrowed by four filters. It shows the main window's candidate
// table, which it refills for its own filters, and hands the chosen row back.
class TKadrel_Resolution : public DeferredDialog {
    Q_OBJECT
public:
    TKadrel_Resolution(Session& Live, CandidateTable& Table, QWidget* Parent = nullptr);
    ~TKadrel_Resolution() override;

    // Rebuilds the table for Ratio on the main window's multipliers.
    void FillCandidates(bool Pairs, double Ratio);
    // Drops the rows the checked filters exclude.
    void ApplyFilters();
    // Fills the table for the filters on show and lets the user choose a
    // row: the row chosen, -1 when the window was cancelled.
    int PickResolution(double Ratio);
    // The check boxes as they stand, for saving and for the candidate keys.
    FilterSettings Filters() const;

    Ui::TKadrel_Resolution& ui();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void FormBuilt();
    void FormCreate();
    void bOkClick();
    void kFilterClick();
    void kShowFiltersClick();
    int SelectedRow() const;

    DeferredForm<Ui::TKadrel_Resolution, TKadrel_Resolution> Form;
    Session& Live;
    CandidateTable& Table;
    CandidateModel* Model;
};

extern TKadrel_Resolution* Kadrel_Resolution;
