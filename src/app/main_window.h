#pragma once

#include "bitrate/bitrate.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class HintFilter;

namespace Ui {
class TKadrel_Main;
}

// The main window: the frame-size calculator, the bitrate calculator and the
// actions. Its state lives in its controls and in the few fields below.
class TKadrel_Main : public QWidget {
    Q_OBJECT
public:
    explicit TKadrel_Main(QWidget* Parent = nullptr);
    ~TKadrel_Main() override;

    // Read by the picker and the crop window; set once from the settings.
    int MinWidth = 32;
    int MaxWidth = 1024;
    bool RetrieveVobDuration = false;
    // Full path of the open DGIndex project, empty when none is loaded.
    QString LoadedProjectPath;

    // Shared state of the window, for the other windows.
    int GetResX() const;
    int GetResY() const;
    void SelectFrameRate(double Fps);
    void EnableImageButton(QLabel* Image);
    void DisableImageButton(QLabel* Image);
    void HintToCaption(const QString& Hint);

    // Frame size.
    double GetAspectRatio() const;
    void SetAspectRatio(double Ratio);
    void GetMultipliers(int& MulX, int& MulY) const;
    double GetAspectError(int X, int Y) const;
    void SetResolution(int X, int Y);
    void RefreshResolution();

    // Bitrate.
    int GetDurationSeconds() const;
    void SetDuration(int Seconds);
    double CalcBitrate(int ResX, int ResY, bool Show);
    void RecalcBitrate();
    void FitFreqWidth();

    // Handlers of the bitrate group.
    void bAudioClick();
    void bSizeClick();
    void bVideoClick();
    void iAudioClick(QAction* Item);
    void iAuExtAudioClick();
    void iSizeClick(QAction* Item);
    void iVideoSizeClick();
    void iViConfClick();
    void cFreqCloseUp();

    bool AutoPickResolution(bool Strict, bool Report);

    // Actions.
    void bAutoClick();
    void bAboutClick();

    // Handlers of the frame-size group.
    void bPickResClick();
    void bAspectClick();
    void iSetAspectClick(QAction* Item);
    void eAspExit();
    void cMpSelect();

    Ui::TKadrel_Main& ui() { return *Form; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void FormCreate();
    void FormClose();
    void LoadSettings();
    void SaveSettings();
    void SaveFilterSettings();
    void BuildMenus();
    void SetLamp(QLabel* Target, Lamp Colour);
    void SetExternalAudio(bool On);
    BitrateInput BitrateInputs() const;
    QAction* MenuItem(const QMenu* Menu, const char* Name) const;

    std::unique_ptr<Ui::TKadrel_Main> Form;
    HintFilter* Hints;

public:
    QMenu* MenuAspect;
    QMenu* MenuAudio;
    QMenu* MenuSize;
    QMenu* MenuVideo;
};

extern TKadrel_Main* Kadrel_Main;
