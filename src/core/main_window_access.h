#pragma once

#include <QString>

// What the other windows may ask of the main window. The main window
// implements it; the windows below it hold a reference to it instead of the
// whole main window, so a test can hand them a fake.
class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;

    // The texts of the aspect ratio and resolution edits as they stand.
    struct FrameSizeTexts {
        QString AspX, AspY, ResX, ResY;
    };
    virtual FrameSizeTexts GetFrameSizeTexts() const = 0;

    // The aspect ratio on show, eAspX : eAspY.
    virtual double GetAspectRatio() const = 0;
    // Shows Ratio split into eAspX : eAspY (4 : 3, 16 : 9 or Ratio : 1).
    virtual void SetAspectRatio(double Ratio) = 0;
    virtual void GetMultipliers(int& MulX, int& MulY) const = 0;
    // The resolution on show, NoValue when none is.
    virtual int GetResX() const = 0;
    virtual int GetResY() const = 0;
    virtual void SetResolution(int X, int Y) = 0;

    // What a source hands over when it opens.
    virtual void SelectFrameRate(double Fps) = 0;
    virtual void SetDuration(int Seconds) = 0;
    virtual bool RetrieveVobDuration() const = 0;
    // Full path of the open DGIndex project, empty when none is loaded.
    virtual QString LoadedProjectPath() const = 0;
    virtual void SetLoadedProjectPath(const QString& Path) = 0;
    // Switches the Save image (the script command) on while a video is open
    // and a resolution is set, off otherwise.
    virtual void EnableSaveImage(bool VideoOpen) = 0;

    // Opens the help document.
    virtual void Help() = 0;
};
