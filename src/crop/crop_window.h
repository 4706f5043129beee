#pragma once

#include "core/encode_job.h"
#include "crop/crop_geometry.h"
#include "platform/deferred_dialog.h"

#include <QImage>

#include <cstdint>
#include <memory>

class Session;
class QAction;
class QLineEdit;
class QMenu;
class TMPEG2Decoder;
struct KeyStroke;

namespace Ui {
class TKadrel_Crop;
}

// The crop window: opens a DGIndex project, a VOB/MPEG-2 file, a recording's
// program, a DVD title or a screenshot into the session, shows its picture
// with the crop margins in red, steps through the video and turns the
// source's size, aspect and margins into the target aspect ratio that Ok
// hands to the session. The source and the crop margins live in the session;
// the window keeps its controls, the source picture Grab and the decoder. The class is spread
// over a file per concern: crop_window.cpp (the window, its menus and keys),
// crop_window_panel.cpp (geometry and source aspect), crop_window_display.cpp
// (picture and zoom), crop_window_source.cpp (opening and closing sources),
// crop_window_navigation.cpp (frames), crop_window_dvd.cpp (DVD folders,
// images and their titles, recordings' programs), crop_window_scan.cpp (the
// video's scan and its handling) and crop_window_popup.cpp (Autocrop and
// screenshots).
class TKadrel_Crop : public DeferredDialog {
    Q_OBJECT
public:
    TKadrel_Crop(Session& Live, QWidget* Parent = nullptr);
    ~TKadrel_Crop() override;

    // Shows the open dialog; true when the user chose a file, which
    // OpenSelectedSource then opens by the filter chosen.
    bool ExecuteOpenDialog();
    void OpenSelectedSource();
    // Opens FileName as Kind (None: as its content tells, so a picture loads
    // whatever its name). Title picks a disc's title or a recording's
    // program, 0 the default one.
    void OpenSource(const QString& FileName, SourceKind Kind = SourceKind::None, int Title = 0);

    // The source picture at full size, without crop marks.
    const QImage& Picture() const;

    Ui::TKadrel_Crop& ui();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The window, its menus and keys (crop_window.cpp).
    void BuildMenus();
    void FormBuilt();
    void ConnectHandlers();
    void FormCreate();
    void FormShow();
    bool OnKey(KeyStroke& Stroke);
    bool FormKeyDown(const KeyStroke& Stroke);
    bool FormKeyPress(QChar& Key);
    void PreviewMouseDown(Qt::MouseButtons Buttons, const QPoint& GlobalPos);
    void bOkClick();
    void bCancelClick();

    // Geometry and source aspect (crop_window_panel.cpp).
    double GetTargetRatio() const;
    void ShowTargetRatio();
    void SetSourceRatio(double Ratio);
    void SetSquarePixelRatio();
    void ResetSourceRatio();
    void CheckCropText(QLineEdit* Edit);
    void ResetCropValues();
    void ClearGrab();
    void eCropChange(QLineEdit* Edit);
    void eResExit();
    void eAspExit();
    void bAspectClick();
    void iAspClick(QAction* Item);
    void iAspAutoClick();
    void SwitchAutoOff();
    void ReapplyAuto();
    bool AutoOn() const;
    void iCropResetClick();

    // Picture and zoom (crop_window_display.cpp).
    // A margin's value, 0 for a text that is not a whole number.
    static int MarginOf(const QLineEdit* Edit);
    void RedrawPreview();
    void SetZoom(int Divisor);
    void MoveControls(int dW, int dH);
    void ShowPlaceholder();
    void ClosePicture();
    void bZoomInClick();
    void bZoomOutClick();

    // Sources (crop_window_source.cpp).
    void bOpenClick();
    void OpenSourceAs(const QString& FileName, SourceKind Kind, int Title);
    // Shows Video, which ProbeSource opened, and hands its running time and
    // frame rate to the session.
    void OpenVideo(const SourceInfo& Video);
    // A screenshot loads only under a .png or .bmp name, unless AnyName.
    void LoadScreenshot(const QString& FileName, bool AnyName = false);
    void CloseVideo();
    void CloseSource();
    void bResetClick();
    void EnableNavigation();
    void DisableNavigation();

    // DVD folders, images and their titles, recordings' programs
    // (crop_window_dvd.cpp).
    void bOpenDvdClick();
    void ShowTitleChoice();
    void cTitleSelect(int Index);

    // The open video's scan and the encode's handling of it
    // (crop_window_scan.cpp).
    void ShowScanChoice();
    void cScanSelect(int Index);
    // Hands the session the rate of the encode the handling gives.
    void HandEncodeRate();
    // The rows below the buttons, the title choice, the scan and the tracks,
    // each while it shows: the buttons' panel and the window grow by them.
    void LayOutSourceRows();

    // The open video's audio and subtitle tracks and the encode's choice of
    // them (crop_window_tracks.cpp).
    void ShowTrackChoice();
    // A track of the audio button's menu ticked or unticked.
    void cAudioTrackTick(QAction* Track);
    void ChooseTracks();

    // Frames (crop_window_navigation.cpp).
    void ShowNextFrame();
    void ShowFramePosition();
    void SeekToFrame(int Frame, bool Rewind);
    void bGoToClick();
    void bFwdClick();
    void bFastFwdClick();

    // The file popup (crop_window_popup.cpp).
    void iAutoCropClick();
    void iAutoCropFilmClick();
    void iSaveBmpClick();
    void iSavePngClick();

    DeferredForm<Ui::TKadrel_Crop, TKadrel_Crop> Form;
    Session& Live;
    QMenu* MenuFile = nullptr;
    QMenu* MenuAsp = nullptr;
    // The source picture at full size (24-bit RGB), never with crop marks.
    QImage Grab;
    // The open video's decoder, none while no video is open.
    std::unique_ptr<TMPEG2Decoder> Decoder;
    // The decoder's time stamp right after opening, before frame 1.
    uint32_t BaseTimeStamp = 0;
    // The decoder's time stamp right after the picture on show was decoded.
    uint32_t ShownTimeStamp = 0;
    // The caption the monitor warning replaced, back once the picture fits.
    QString CaptionBeforeWarning;
    // The file and filter last chosen in the open dialog.
    QString OpenFileName;
    int OpenFilterIndex = 1;
};

extern TKadrel_Crop* Kadrel_Crop;
