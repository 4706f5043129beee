#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/errors.h"
#include "core/main_window_access.h"
#include "crop/screenshot.h"
#include "platform/desktop.h"
#include "platform/picture_controls.h"
#include "source/input_kind.h"
#include "video/mpeg2_decoder.h"
#include "source/picture_file.h"
#include "source/source_probe.h"
#include "video/video_duration.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <limits>

// Opening and closing sources: DGIndex projects, VOB and MPEG-2 files,
// broadcast recordings (transport streams), DVD titles
// (crop_window_dvd.cpp) and still pictures.

bool TKadrel_Crop::ExecuteOpenDialog() {
    FileDialogRequest Request;
    Request.Title = QStringLiteral("Open");
    Request.Filters = {
        QStringLiteral("DGIndex project files (*.d2v)"),
        QStringLiteral("Video object files (*.vob)"),
        QStringLiteral("MPEG2 files (*.mpg *.mpeg *.m2v *.mpv *.ts *.m2ts *.mts *.trp)"),
        QStringLiteral("Screenshots (*.png *.bmp)"),
        QStringLiteral("All files (*)"),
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

// How the dialog's filter opens a file; "All files" and a video's own kind
// are told by the file's content.
SourceKind KindOfFilter(int FilterIndex, const QString& FileName) {
    switch (FilterIndex) {
    case ProjectFilter:
        return SourceKind::Project;
    case ScreenshotFilter:
        return SourceKind::Picture;
    case AllFilesFilter:
        return DetectSourceKind(FileName);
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
    OpenSource(OpenFileName, KindOfFilter(OpenFilterIndex, OpenFileName),
               OpenFilterIndex == AllFilesFilter);
}

// Whatever happens below, a failed open leaves no project loaded and the
// Save button off; a cancelled one leaves everything as it was. Every video
// with a resolution set can be written out.
void TKadrel_Crop::OpenSource(const QString& FileName, SourceKind Kind, bool ByContent, int Title) {
    // The source opened replaces the start picture, which must not come later.
    Form.Build();
    const QString LoadedBefore = Main.LoadedProjectPath();
    Main.SetLoadedProjectPath(QString());
    Main.EnableSaveImage(false);
    try {
        OpenSourceAs(FileName, Kind, ByContent, Title);
    } catch (const ECancelled&) {
        Main.SetLoadedProjectPath(LoadedBefore);
        Main.EnableSaveImage(IsVideo(Source.Kind));
        throw;
    }
    Main.EnableSaveImage(IsVideo(Source.Kind));
    ResetCropValues();
    ShowTitleChoice();
}

void TKadrel_Crop::OpenSourceAs(const QString& FileName, SourceKind Kind, bool ByContent,
                                int Title) {
    switch (Kind) {
    case SourceKind::Project:
        OpenProject(FileName);
        break;
    case SourceKind::DvdTitle:
        OpenDvd(FileName, Title);
        break;
    case SourceKind::Picture:
        LoadScreenshot(FileName, ByContent);
        break;
    default: {
        SourceInfo Video;
        Video.Kind = Kind;
        Video.Path = FileName;
        Video.Files = {FileName};
        OpenVideo(Video);
        if (!FileName.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive) ||
            Main.RetrieveVobDuration()) {
            Source.Seconds = GetVideoDuration(FileName, Source.Title);
            Main.SetDuration(int(Source.Seconds));
        }
        CountFrames(Source);
        break;
    }
    }
}

void TKadrel_Crop::OpenProject(const QString& FileName) {
    const BusyCursor Busy;
    const SourceInfo Project = ReadProject(
        FileName, [this](const QString& Path) { return GetVideoDuration(Path); },
        ProgressFor(this, QStringLiteral("Scanning the project's video files...")));
    // The running time changes only once the project has opened.
    OpenVideo(Project);
    Main.SetDuration(int(std::min(Project.Seconds, double(std::numeric_limits<int>::max()))));
    CountFrames(Source);
    Main.SetLoadedProjectPath(FileName);
}

int TKadrel_Crop::GetVideoDuration(const QString& FileName, int Program) {
    // The screen repaints before the scan blocks the window.
    QCoreApplication::processEvents();
    const BusyCursor Busy;
    const DurationScan Scan = ScanVideoDuration(FileName, Program);
    if (Scan.CorruptTimeStamps)
        ShowMessage(MessageKind::Warning, QStringLiteral("Corrupt timestamp info in ") + FileName +
                                              QStringLiteral("\rResult might be unreliable"));
    return WholeSeconds(Scan.Seconds);
}

// The new video opens beside the old one, which closes only once the new
// one is open: a file that fails to open leaves the old video fully usable.
void TKadrel_Crop::OpenVideo(const SourceInfo& Video) {
    auto Opened = std::make_unique<TMPEG2Decoder>();
    Opened->Open(Video);
    Decoder = std::move(Opened);
    Source = Video;
    DescribeVideo(*Decoder, Source);
    Decoder->SetPixelFormat(1);
    // Black until the first frame arrives: a stream whose first frame
    // cannot be decoded shows no leftover memory.
    Grab = QImage(Decoder->FrameInfo.Width, Decoder->FrameInfo.Height, QImage::Format_RGB888);
    Grab.fill(Qt::black);
    BaseTimeStamp = Decoder->TimeStamp;
    ShownTimeStamp = BaseTimeStamp;
    ShowNextFrame();
    SetZoom(2);
    EnableNavigation();
    ReapplyAuto();
    Main.SelectFrameRate(Source.FrameRate.value());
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
