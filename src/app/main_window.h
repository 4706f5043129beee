#pragma once

#include "bitrate/bitrate.h"
#include "core/encode_job.h"
#include "core/settings.h"
#include "framesize/candidates.h"
#include "session/session.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class HintFilter;
struct KeyStroke;

namespace Ui {
class TKadrel_Main;
}

// The main window: the frame-size calculator, the bitrate calculator and the
// actions. It owns the session that every window edits: what the user types
// here goes into it when a computation runs, and what other windows set
// there (a source's running time and frame rate, the crop's aspect ratio)
// is redrawn here. The class is spread over a file per concern:
// main_window.cpp (the window, its menus and settings), main_frame_size.cpp,
// main_bitrate.cpp and main_commands.cpp (actions and keys).
class TKadrel_Main : public QWidget {
    Q_OBJECT
public:
    explicit TKadrel_Main(QWidget* Parent = nullptr);
    ~TKadrel_Main() override;

    // The live job every window of the set shares.
    Session& session() { return Live; }

    double GetAspectRatio();
    // Shows Ratio split into eAspX : eAspY (4 : 3, 16 : 9 or Ratio : 1).
    void SetAspectRatio(double Ratio);
    // The resolution on show, NoValue when none is.
    int GetResX() const;
    int GetResY() const;
    // The only writer of the resolution on show, its error and lamp; ends
    // with the bitrate computation.
    void SetResolution(int X, int Y);
    // Selects the item of the frame-rate list that shows Rate, adding one
    // for a rate the list does not hold.
    void SelectFrameRate(const Fraction& Rate);
    void SetDuration(int Seconds);
    bool RetrieveVobDuration() const;

    // Image buttons switch between an active and an inactive look.
    void EnableImageButton(QLabel* Image);
    void DisableImageButton(QLabel* Image);

    // Keeps the width on show and recomputes the height for the ratio.
    void RefreshResolution();
    // Sets the widest candidate that passes Autosize's test; with Report a
    // failure is told in a message.
    bool AutoPickResolution(bool Strict, bool Report);
    // Opens FileName in the crop window by its content and shows the crop
    // window as "Advanced..." does: Ctrl+O without the dialog.
    void OpenSourceFile(const QString& FileName);
    // The single entry after a change of a bitrate input.
    void RecalcBitrate();
    int GetDurationSeconds() const;
    // Switches the Save image (the script command) on while a video is open
    // and a resolution is set, off otherwise.
    void EnableSaveImage();
    // The working table of candidates that the picker shows and refills,
    // as Autosize, the picker or the candidate keys last left it.
    CandidateTable& Candidates() { return Table; }

    // The session's job with the bitrate fields as they stand: what the
    // outputs and the Encode window are handed.
    EncodeJob CurrentJob();

    Ui::TKadrel_Main& ui() { return *Form; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // The window, its menus and its settings (main_window.cpp).
    void BuildMenus();
    void ConnectHandlers();
    void FormCreate();
    void FormClose();
    void LoadSettings();
    void SaveSettings();
    void HintToCaption(const QString& Hint);
    void SetLamp(QLabel* Target, Lamp Colour);

    // The frame-size group (main_frame_size.cpp).
    double GetAspectError(int X, int Y);
    void bPickResClick();
    void bAspectClick();
    void iSetAspectClick(QAction* Item);
    void eAspExit();
    void cMpSelect();
    void iAdvancedClick();

    // The aspect edits and the multipliers into the session.
    void CommitFrameSize();
    // Shows the session's aspect ratio where the edits do not already.
    void ShowAspect();

    // The bitrate group (main_bitrate.cpp).
    // The bitrate fields into the session, the audio read first as the
    // computation reads it; raises the conversion error of a bitrate that
    // is no whole number.
    void CommitBitrate();
    double CalcBitrate(int ResX, int ResY, bool Show);
    QSize EncodedFrameAt(int X, int Y) const;
    void ShowEncodedFrame(const QSize& Frame);
    void cFreqSelect();
    // The item "Fps" stores: the one on show, or for a source's own rate
    // the listed rate nearest to it.
    int SavedFrameRateItem() const;
    void FitFreqWidth();
    void SetExternalAudio(bool On);
    void bAudioClick();
    void bSizeClick();
    void bVideoClick();
    void iAudioClick(QAction* Item);
    void iAuExtAudioClick();
    void iSizeClick(QAction* Item);
    void iVideoSizeClick();
    void iViConfClick();
    void iEncodeClick();
    void cFreqCloseUp();

    // Actions and keys (main_commands.cpp).
    void bAutoClick();
    void bAboutClick();
    void bPreviewClick();
    void bSaveClick();
    void bHelpClick();
    void StepCandidate(int Step);
    bool OnKey(KeyStroke& Stroke);
    bool FormKeyDown(const KeyStroke& Stroke);
    bool FormKeyPress(QChar& Key);

    Session Live;
    std::unique_ptr<Ui::TKadrel_Main> Form;
    HintFilter* Hints;
    QMenu* MenuAspect = nullptr;
    QMenu* MenuAudio = nullptr;
    QMenu* MenuSize = nullptr;
    QMenu* MenuVideo = nullptr;
    // The audio field shows a copied track's bitrate; what the user had typed before.
    bool ShowsCopiedAudio = false;
    QString TypedAudio;
    CandidateTable Table;
    // The frame-rate list's items as the form holds them; a source's rate
    // that none of them shows is added after them.
    int StandardRates = 0;
};

extern TKadrel_Main* Kadrel_Main;
