#pragma once

#include "core/settings.h"
#include "framesize/candidates.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TKadrel_Resolution;
}

// The resolution picker: every candidate of the main window's ratio and
// multipliers, narrowed by four filters. Its list is also the working table
// the main window reads when it recomputes a height or picks automatically.
class TKadrel_Resolution : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_Resolution(QWidget* Parent = nullptr);
    ~TKadrel_Resolution() override;

    void FillCandidates(bool Pairs, double Ratio);
    void ApplyFilters();
    int GetCandidateX(int Index) const;
    int GetCandidateY(int Index) const;
    int CandidateCount() const;
    // The rows on show, in list order.
    const std::vector<Candidate>& Candidates() const { return Rows; }
    void PickResolution(double Ratio);
    // The check boxes as they stand, for saving.
    FilterSettings Filters() const;

    Ui::TKadrel_Resolution& ui() { return *Form; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void FormCreate();
    void bOkClick();
    void kFilterClick();
    void kShowFiltersClick();
    void ShowRows();

    std::unique_ptr<Ui::TKadrel_Resolution> Form;
    // The rows on show, in list order.
    std::vector<Candidate> Rows;
};

extern TKadrel_Resolution* Kadrel_Resolution;
