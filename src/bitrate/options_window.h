#pragma once

#include "bitrate/bitrate.h"
#include "platform/deferred_dialog.h"

class Session;

namespace Ui {
class TKadrel_Opt;
}

// The options window: describes the AVI file to be written (index type, how
// the audio is chunked, whether the overhead counts at all) and the target
// of the encodes (container, codecs, pixel shape) for the bitrate
// computation and the writers. Section "Overhead" of the settings is the session's from the
// start; every change of a control goes into the session at once, so the
// next computation uses what the window shows, whichever way it closed. It
// writes the section through SaveOptions.
class TKadrel_Opt : public DeferredDialog {
    Q_OBJECT
public:
    explicit TKadrel_Opt(Session& Live, QWidget* Parent = nullptr);
    ~TKadrel_Opt() override;

    // The options on show, as the bitrate computation reads them.
    OverheadOptions Options() const;
    EncodeTarget Target() const;
    // Writes section "Overhead"; "audio interleave" and "use frames" only
    // with "Other". Raises on a refused write, and with "Other" on an
    // interleave that is not a whole number.
    void SaveOptions();
    // Writes section "Target".
    void SaveTarget();

    void EnableInterleaveControls();
    void DisableInterleaveControls();
    void EnableOverheadControls();
    void DisableOverheadControls();

    Ui::TKadrel_Opt& ui();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FormBuilt();
    void FormCreate();
    void rAuFixedClick();
    void rAuCustomClick();
    void kCalcOvhClick();
    void bOkClick();
    // 0, 1, 2 for the audio buttons in order, -1 when none is checked.
    int AudioType() const;
    void SetAudioType(int Type);

    DeferredForm<Ui::TKadrel_Opt, TKadrel_Opt> Form;
    Session& Live;
};

extern TKadrel_Opt* Kadrel_Opt;
