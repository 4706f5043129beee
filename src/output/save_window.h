#pragma once

#include "core/encode_job.h"
#include "output/script_format.h"
#include "platform/deferred_dialog.h"

namespace Ui {
class TKadrel_Save;
}
class QAction;
class QMenu;

// The script window: proposes a script name and the source's WAV track and
// writes the job in the chosen format: the AviSynth script that opens a
// loaded DGIndex project, dubs the track, crops and resizes, a VapourSynth
// script, or an ffmpeg or HandBrake command that encodes the video. The
// opener hands over the encode job, then shows the window modally. The
// format, the resizer choice and the filter panel's state last while the
// program runs.
class TKadrel_Save : public DeferredDialog {
    Q_OBJECT
public:
    explicit TKadrel_Save(QWidget* Parent = nullptr);
    ~TKadrel_Save() override;

    // What the next showing and its Save work with; the window adds the
    // resizer and the WAV track.
    void SetJob(const EncodeJob& Job);

    Ui::TKadrel_Save& ui();
    // The popup of found WAV files above a separator and "Browse...".
    QMenu& WavPopup() { return *Popup; }

signals:
    // Encode... : the job as the chosen command would encode it, for the
    // program to run itself; the window has closed.
    void encodeWanted(const EncodeJob& Job, ScriptFormat Format);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FormBuilt();
    void FormShow();
    void OfferFormats();
    void cFormatChange();
    void CollapseFilters();
    void ExpandFilters();
    void ExpanderClick();
    void AvsEditChange();
    void SoundPickerClick();
    void WavItemClick(QAction* Item);
    void Browse();
    void SavePickerClick();
    void SaveButtonClick();
    void bCopyClick();
    void bEncodeClick();
    // Enter saves while Save is enabled; it is taken either way.
    bool FormKeyPress(int Key);
    Resizer ChosenResizer() const;
    ScriptFormat ChosenFormat() const;
    // The script's file name as Save writes it.
    QString ScriptName() const;
    // The job with the window's resizer and WAV track.
    EncodeJob ChosenJob() const;
    // The text of the chosen format for a script at Name.
    QString BuildText(const QString& Name) const;
    // Name as a full path, a bare or relative one taken in Folder.
    QString FullPath(const QString& Name) const;
    // Moves the panel's followers and the window's bottom edge by Delta.
    void ShiftBelowPanel(int Delta);

    DeferredForm<Ui::TKadrel_Save, TKadrel_Save> Form;
    QMenu* Popup = nullptr;
    EncodeJob Job;
    // The folder the window entered when shown: a name without a folder
    // lies there, even once the folder was moved or deleted.
    QString Folder;
    // The folder the last script was saved in, where the save dialog opens.
    QString SaveFolder;
    // The format last chosen by hand, taken again where the source allows.
    ScriptFormat Preferred = ScriptFormat::AviSynth;
};

extern TKadrel_Save* Kadrel_Save;
