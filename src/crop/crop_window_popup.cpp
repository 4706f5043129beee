#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "crop/autocrop.h"
#include "crop/screenshot.h"
#include "platform/desktop.h"

// The file popup: Autocrop and the two screenshot commands.

namespace {

struct ScreenshotFormat {
    const char* Ext; // without the dot
    const char* Filter;
    void (*Save)(const QImage&, const QString&);
};

const ScreenshotFormat Bitmap{"bmp", "Bitmap files (*.bmp)", SaveBitmapFile};
const ScreenshotFormat Png{"png", "Portable network graphics files (*.png)", SavePngFile};

// Proposes a free name, lets the user choose, and saves the clean frame at
// full size; a cancelled dialog does nothing.
void SaveScreenshot(QWidget* Window, const QImage& Picture, const QString& SourcePath,
                    const ScreenshotFormat& Format) {
    FileDialogRequest Request;
    Request.Title = QStringLiteral("Save As");
    Request.Filters = {QLatin1String(Format.Filter)};
    Request.DefaultExt = QLatin1String(Format.Ext);
    // The name is counted in the folder the dialog opens in.
    Request.FileName =
        GetFreeFileName(QStringLiteral("Screenshot"), QLatin1Char('.') + QLatin1String(Format.Ext),
                        ScreenshotFolder(SourcePath));
    const FileDialogResult Chosen = desktop().saveFileDialog(Window, Request);
    if (Chosen.Accepted)
        Format.Save(Picture, WithExtension(Chosen.FileName, QLatin1String(Format.Ext)));
}

} // namespace

// Each margin goes through the crop handler as typing would, top first.
void TKadrel_Crop::iAutoCropClick() {
    const AutoCropMargins Found = AutoCrop(Grab);
    Form->eY1->setText(QString::number(Found.Top));
    Form->eY2->setText(QString::number(Found.Bottom));
}

void TKadrel_Crop::iSaveBmpClick() {
    SaveScreenshot(this, Grab, Source.Path, Bitmap);
}

void TKadrel_Crop::iSavePngClick() {
    SaveScreenshot(this, Grab, Source.Path, Png);
}
