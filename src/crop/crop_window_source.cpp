#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/errors.h"
#include "core/main_window_access.h"
#include "platform/desktop.h"
#include "platform/picture_controls.h"
#include "source/input_kind.h"
#include "source/mpeg2_decoder.h"
#include "source/picture_file.h"
#include "source/source_probe.h"
#include "source/video_duration.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

// Opening and closing sources: DGIndex projects, VOB and MPEG-2 files, DVD
// titles (crop_window_dvd.cpp) and still pictures.

namespace {

// The open dialog's filters; the one chosen decides how the file opens.
enum SourceFilter { ProjectFilter = 1, VobFilter, MpegFilter, ScreenshotFilter, DvdFilter };

} // namespace

bool TKadrel_Crop::ExecuteOpenDialog() {
    FileDialogRequest Request;
    Request.Title = QStringLiteral("Open");
    Request.Filters = {QStringLiteral("DGIndex project files (*.d2v)"),
                       QStringLiteral("Video object files (*.vob)"),
                       QStringLiteral("MPEG2 files (*.mpg *.mpeg)"),
                       QStringLiteral("Screenshots (*.png *.bmp)"),
                       QStringLiteral("DVD folders and images (*.iso *.img *.ifo)")};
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

namespace {

// How the dialog's filter opens a file; a video's own kind is told by its
// content where it can be.
SourceKind KindOfFilter(int FilterIndex, const QString& FileName) {
    switch (FilterIndex) {
    case ProjectFilter:
        return SourceKind::Project;
    case ScreenshotFilter:
        return SourceKind::Picture;
    case DvdFilter:
        return SourceKind::DvdTitle;
    }
    try {
        const SourceKind Kind = DetectSourceKind(FileName);
        if (Kind == SourceKind::ElementaryStream || Kind == SourceKind::TransportStream)
            return Kind;
    } catch (const KadrelError&) {
        // The decoder says what is wrong with it.
    }
    return SourceKind::ProgramStream;
}

} // namespace

void TKadrel_Crop::OpenSelectedSource() {
    OpenSource(OpenFileName, KindOfFilter(OpenFilterIndex, OpenFileName));
}

// Whatever happens below, a failed open leaves no project loaded.
void TKadrel_Crop::OpenSource(const QString& FileName, SourceKind Kind, int Title) {
    Main.SetLoadedProjectPath(QString());
    Main.EnableSaveImage(false);
    switch (Kind) {
    case SourceKind::Project:
        OpenProject(FileName);
        break;
    case SourceKind::DvdTitle:
        OpenDvd(FileName, Title);
        break;
    case SourceKind::Picture:
        LoadScreenshot(FileName);
        break;
    default: {
        SourceInfo Video;
        Video.Kind = Kind;
        Video.Path = FileName;
        Video.Files = {FileName};
        OpenVideo(Video);
        if (!FileName.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive) ||
            Main.RetrieveVobDuration()) {
            Source.Seconds = GetVideoDuration(FileName);
            Main.SetDuration(int(Source.Seconds));
        }
        CountFrames(Source);
        break;
    }
    }
    ResetCropValues();
    ShowTitleChoice();
}

void TKadrel_Crop::OpenProject(const QString& FileName) {
    const BusyCursor Busy;
    const SourceInfo Project =
        ReadProject(FileName, [this](const QString& Path) { return GetVideoDuration(Path); });
    // The running time changes only once the project has opened.
    OpenVideo(Project);
    Main.SetDuration(int(Project.Seconds));
    CountFrames(Source);
    Main.SetLoadedProjectPath(FileName);
    if (Main.GetResX() > 0)
        Main.EnableSaveImage(true);
}

int TKadrel_Crop::GetVideoDuration(const QString& FileName) {
    // The screen repaints before the scan blocks the window.
    QCoreApplication::processEvents();
    const BusyCursor Busy;
    const DurationScan Scan = ScanVideoDuration(FileName);
    if (Scan.CorruptTimeStamps)
        ShowMessage(MessageKind::Warning, QStringLiteral("Corrupt timestamp info in ") + FileName +
                                              QStringLiteral("\rResult might be unreliable"));
    return WholeSeconds(Scan.Seconds);
}

void TKadrel_Crop::OpenVideo(const SourceInfo& Video) {
    if (!Decoder)
        Decoder = std::make_unique<TMPEG2Decoder>();
    Decoder->Open(Video);
    Source = Video;
    DescribeVideo(*Decoder, Source);
    Decoder->SetPixelFormat(1);
    // Black until the first frame arrives: a stream whose first frame
    // cannot be decoded shows no leftover memory.
    Grab = QImage(Decoder->FrameInfo.Width, Decoder->FrameInfo.Height, QImage::Format_RGB888);
    Grab.fill(Qt::black);
    BaseTimeStamp = Decoder->TimeStamp;
    ShowNextFrame();
    SetZoom(2);
    EnableNavigation();
    ReapplyAuto();
    Main.SelectFrameRate(Source.FrameRate.value());
}

// The picture is read before the video closes, so a damaged file leaves the
// window as it was.
void TKadrel_Crop::LoadScreenshot(const QString& FileName) {
    const QString Suffix = QFileInfo(FileName).suffix();
    QImage Loaded = Grab;
    if (Suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 ||
        Suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        Loaded = LoadScreenshotFile(FileName);
    CloseVideo();
    Grab = std::move(Loaded);
    Source = SourceInfo();
    Source.Kind = SourceKind::Picture;
    Source.Path = FileName;
    Source.SampleAspect = Fraction(1, 1);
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
    Source = SourceInfo();
    ShowTitleChoice();
    Main.SetLoadedProjectPath(QString());
    Main.EnableSaveImage(false);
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
    Form->eResX->setEnabled(true);
    Form->eResY->setEnabled(true);
}
