#pragma once

#include "platform/deferred_dialog.h"

class QTimer;

namespace Ui {
class TKadrel_About;
}

// The about box: the program's name and version, what it is for, and a
// credit line that changes every two seconds while the box is on screen.
// Shown modelessly from the main window and kept for the whole run.
class TKadrel_About : public DeferredDialog {
    Q_OBJECT
public:
    explicit TKadrel_About(QWidget* Parent = nullptr);
    ~TKadrel_About() override;

    void Timer1Timer();
    void bCloseClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void FormBuilt();
    void FormCreate();
    void FormShow();
    void FormHide();

    DeferredForm<Ui::TKadrel_About, TKadrel_About> Form;
    QTimer* Timer1;
    // Index of the credit line the next tick shows.
    int Timer1Tag = 0;
};

extern TKadrel_About* Kadrel_About;
