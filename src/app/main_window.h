#pragma once

#include "bitrate/bitrate.h"
#include "core/encode_job.h"
#include "core/main_window_access.h"
#include "core/settings.h"
#include "framesize/candidates.h"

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
// actions. Its state lives in its controls and in the few fields below. The
// class is spread over a file per concern: main_window.cpp (the window, its
// menus and settings), main_frame_size.cpp, main_bitrate.cpp and
// main_commands.cpp (actions and keys).
class TKadrel_Main : public QWidget, public MainWindowAccess {
    Q_OBJECT
public:
    explicit TKadrel_Main(QWidget* Parent = nullptr);
    ~TKadrel_Main() override;

    // What the other windows may ask.
    FrameSizeTexts GetFrameSizeTexts() const override;
    double GetAspectRatio() const override;
    void SetAspectRatio(double Ratio) override;
    void GetMultipliers(int& MulX, int& MulY) const override;
    int GetResX() const override;
    int GetResY() const override;
    void SetResolution(int X, int Y) override;
    void SelectFrameRate(double Fps) override;
    void SetDuration(int Seconds) override;
    bool RetrieveVobDuration() const override;
    QString LoadedProjectPath() const override;
    void SetLoadedProjectPath(const QString& Path) override;
    void EnableSaveImage(bool VideoOpen) override;
    void Help() override;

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
    // The working table of candidates that the picker shows and refills,
    // as Autosize, the picker or the candidate keys last left it.
    CandidateTable& Candidates() { return Table; }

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
    double GetAspectError(int X, int Y) const;
    void bPickResClick();
    void bAspectClick();
    void iSetAspectClick(QAction* Item);
    void eAspExit();
    void cMpSelect();
    void iAdvancedClick();

    // The bitrate group (main_bitrate.cpp).
    BitrateInput BitrateInputs() const;
    BitrateJob CurrentBitrate() const;
    double CalcBitrate(int ResX, int ResY, bool Show);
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
    void cFreqCloseUp();

    // Actions and keys (main_commands.cpp).
    EncodeJob CurrentJob() const;
    void bAutoClick();
    void bAboutClick();
    void bPreviewClick();
    void bSaveClick();
    void bHelpClick();
    void StepCandidate(int Step);
    bool OnKey(KeyStroke& Stroke);
    bool FormKeyDown(const KeyStroke& Stroke);
    bool FormKeyPress(QChar& Key);

    std::unique_ptr<Ui::TKadrel_Main> Form;
    HintFilter* Hints;
    QMenu* MenuAspect = nullptr;
    QMenu* MenuAudio = nullptr;
    QMenu* MenuSize = nullptr;
    QMenu* MenuVideo = nullptr;
    CandidateTable Table;
    bool RetrieveVob = false;
    QString ProjectPath;
};

extern TKadrel_Main* Kadrel_Main;
