#pragma once

#include "output/avs_script.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TKadrel_Save;
}
class QAction;
class QMenu;

// The script window: proposes a script name and the project's WAV track and
// writes the AviSynth script that opens the loaded DGIndex project, dubs the
// track, crops and resizes. The opener hands over the inputs, then shows the
// window modally. The resizer choice and the filter panel's state last while
// the program runs.
class TKadrel_Save : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_Save(QWidget* Parent = nullptr);
    ~TKadrel_Save() override;

    // What the next showing and its Save work with.
    void SetInputs(const ScriptInputs& Inputs);

    Ui::TKadrel_Save& ui() { return *Form; }
    // The popup of found WAV files above a separator and "Browse...".
    QMenu& WavPopup() { return *Popup; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FormShow();
    void CollapseFilters();
    void ExpandFilters();
    void ExpanderClick();
    void AvsEditChange();
    void SoundPickerClick();
    void WavItemClick(QAction* Item);
    void Browse();
    void SavePickerClick();
    void SaveButtonClick();
    // Enter saves while Save is enabled; it is taken either way.
    bool FormKeyPress(int Key);
    Resizer ChosenResizer() const;
    // Moves the panel's followers and the window's bottom edge by Delta.
    void ShiftBelowPanel(int Delta);

    std::unique_ptr<Ui::TKadrel_Save> Form;
    QMenu* Popup = nullptr;
    ScriptInputs Inputs;
};

extern TKadrel_Save* Kadrel_Save;
