#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "platform/desktop.h"
#include "platform/picture_controls.h"
#include "session/session.h"
#include "source/input_kind.h"
#include "source/picture_file.h"
#include "source/source_probe.h"
#include "video/mpeg2_decoder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

// Opening and closing sources: DGIndex projects, VOB and MPEG-2 files,
// broadcast recordings (transport streams), DVD titles and still pictures,
// each read by ProbeSource as the command line reads them.

bool TKadrel_Crop::ExecuteOpenDialog() {
    FileDialogRequest Request;
    Request.Title = QStringLiteral("Open");
    Request.Filters = OpenFilterTexts();
    Request.FilterIndex = OpenFilterIndex;
    Request.FileName = OpenFileName;
    const FileDialogResult Result = desktop().openFileDialog(this, Request);
    if (!Result.Accepted)
        return false;
    OpenFileName = Result.FileName;
    OpenFilterIndex = Result.FilterIndex;
    return true;
}

void TKadrel_Crop::bOpenClick() {
    if (ExecuteOpenDialog())
        OpenSelectedSource();
}

// "All files" opens by content, so a picture loads whatever its name.
void TKadrel_Crop::OpenSelectedSource() {
    OpenSource(OpenFileName, OpenFilterIndex == AllFilesFilter
                                 ? SourceKind::None
                                 : KindForFilter(OpenFilterIndex, OpenFileName));
}

// The source is read whole before anything in the window changes: a source
// that fails to open leaves the old one fully usable, and a cancelled one
// leaves everything as it was. Every video with a resolution set can be
// written out.
void TKadrel_Crop::OpenSource(const QString& FileName, SourceKind Kind, int Title) {
    // The source opened replaces the start picture, which must not come later.
    Form.Build();
    try {
        OpenSourceAs(FileName, Kind, Title);
    } catch (const ECancelled&) {
        throw;
    } catch (...) {
        // A failed open leaves no source to write out, though the window
        // goes on showing what it showed.
        Live.SetSource(SourceInfo());
        throw;
    }
    ResetCropValues();
    ShowTitleChoice();
    ShowScanChoice();
    ShowTrackChoice();
}

void TKadrel_Crop::OpenSourceAs(const QString& FileName, SourceKind Kind, int Title) {
    // Refused as the command line refuses it, not opened as a similar-named file.
    RequireTextFileName(FileName);
    const bool ByContent = Kind == SourceKind::None;
    if (ByContent)
        Kind = DetectSourceKind(FileName);
    if (Kind == SourceKind::Picture) {
        LoadScreenshot(FileName, ByContent);
    } else {
        // The screen repaints before the scan blocks the window.
        QCoreApplication::processEvents();
        const BusyCursor Busy;
        ProbeHooks Hooks;
        if (Kind == SourceKind::Project)
            Hooks.Progress =
                ProgressFor(this, QStringLiteral("Scanning the project's video files..."));
        else if (Kind == SourceKind::DvdTitle)
            Hooks.Progress = ProgressFor(this, QStringLiteral("Reading the DVD..."));
        else
            Hooks.Progress =
                ProgressFor(this, QStringLiteral("Finding the video's running time..."));
        Hooks.Warning = [](const QString& Text) { ShowMessage(MessageKind::Warning, Text); };
        Hooks.ScanVobDuration = Live.ScanVobDuration();
        OpenVideo(ProbeSource(FileName, Kind, Title, Hooks));
    }
}

// The new video opens beside the old one, which closes only once the new
// one is open.
void TKadrel_Crop::OpenVideo(const SourceInfo& Video) {
    auto Opened = std::make_unique<TMPEG2Decoder>();
    Opened->Open(Video);
    Decoder = std::move(Opened);
    Decoder->SetPixelFormat(1);
    // Black until the first frame arrives: a stream whose first frame
    // cannot be decoded shows no leftover memory.
    Grab = QImage(Decoder->FrameInfo.Width, Decoder->FrameInfo.Height, QImage::Format_RGB888);
    Grab.fill(Qt::black);
    Live.SetSource(Video);
    BaseTimeStamp = Decoder->TimeStamp;
    ShownTimeStamp = BaseTimeStamp;
    ShowNextFrame();
    SetZoom(2);
    EnableNavigation();
    ReapplyAuto();
    HandEncodeRate();
    if (Video.Timed)
        Live.SetDuration(RunningSeconds(Video));
}

// The picture is read before the video closes, so a damaged file leaves the
// window as it was.
void TKadrel_Crop::LoadScreenshot(const QString& FileName, bool AnyName) {
    const QString Suffix = QFileInfo(FileName).suffix();
    QImage Loaded = Grab;
    if (AnyName || Suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 ||
        Suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        Loaded = LoadScreenshotFile(FileName);
    CloseVideo();
    Grab = std::move(Loaded);
    SourceInfo Picture;
    Picture.Kind = SourceKind::Picture;
    Picture.Path = FileName;
    Picture.Width = Grab.width();
    Picture.Height = Grab.height();
    Picture.SampleAspect = Fraction(1, 1);
    Live.SetSource(Picture);
    Form->bReset->setEnabled(true);
    SetZoom(2);
    setWindowTitle(QLatin1Char(' ') + QFileInfo(FileName).fileName());
    Form->eResX->setEnabled(false);
    Form->eResY->setEnabled(false);
}

void TKadrel_Crop::CloseVideo() {
    if (!Decoder)
        return;
    Decoder->Close();
    Decoder.reset();
    DisableNavigation();
}

void TKadrel_Crop::CloseSource() {
    if (Decoder)
        CloseVideo();
    else
        ClosePicture();
    Live.SetSource(SourceInfo());
    ShowTitleChoice();
    ShowScanChoice();
    ShowTrackChoice();
}

void TKadrel_Crop::bResetClick() {
    ResetCropValues();
    CloseSource();
    ShowPlaceholder();
}

void TKadrel_Crop::EnableNavigation() {
    for (QWidget* Control : std::initializer_list<QWidget*>{Form->bReset, Form->bGoTo, Form->bFwd,
                                                            Form->bFastFwd, Form->eFrame})
        Control->setEnabled(true);
    MenuItem(MenuFile, "iSaveBmp")->setEnabled(true);
    MenuItem(MenuFile, "iSavePng")->setEnabled(true);
    MenuItem(MenuFile, "iAutoCropFilm")->setEnabled(true);
    Form->eResX->setEnabled(false);
    Form->eResY->setEnabled(false);
}

void TKadrel_Crop::DisableNavigation() {
    for (QWidget* Control :
         std::initializer_list<QWidget*>{Form->bReset, Form->bGoTo, Form->bFwd, Form->bFastFwd,
                                         Form->eFrame, Form->bZoomIn, Form->bZoomOut})
        Control->setEnabled(false);
    MenuItem(MenuFile, "iSaveBmp")->setEnabled(false);
    MenuItem(MenuFile, "iSavePng")->setEnabled(false);
    MenuItem(MenuFile, "iAutoCropFilm")->setEnabled(false);
    Form->eResX->setEnabled(true);
    Form->eResY->setEnabled(true);
}
