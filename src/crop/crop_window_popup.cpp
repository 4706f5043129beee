#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "crop/autocrop.h"
#include "crop/film_autocrop.h"
#include "crop/screenshot.h"
#include "platform/desktop.h"
#include "session/session.h"
#include "video/mpeg2_decoder.h"

#include <optional>

// The file popup: Autocrop of the frame on show and of the whole film, and the two screenshot
// commands.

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

// Takes a decoder back, when it goes, to the frame it stood at: the frame on show stays the
// current one, and stepping on goes on from it.
class KeepFramePosition {
public:
    explicit KeepFramePosition(TMPEG2Decoder& Decoder)
        : Decoder(Decoder), Stamp(Decoder.TimeStamp) {}
    ~KeepFramePosition() {
        Decoder.Seek(0);
        Decoder.Skip(int((Stamp - Decoder.TimeStamp) / uint32_t(Decoder.TicksPerFrame)));
    }
    KeepFramePosition(const KeepFramePosition&) = delete;
    KeepFramePosition& operator=(const KeepFramePosition&) = delete;

private:
    TMPEG2Decoder& Decoder;
    uint32_t Stamp;
};

} // namespace

// Each margin goes through the crop handler as typing would, top first.
void TKadrel_Crop::iAutoCropClick() {
    const AutoCropMargins Found = AutoCrop(Grab);
    Form->eY1->setText(QString::number(Found.Top));
    Form->eY2->setText(QString::number(Found.Bottom));
}

// Autocrop over the open video's whole film, read with the window's own decoder. A run longer
// than half a second shows a progress dialog that can cancel it; a cancelled run changes
// nothing. The proposal goes through the crop handler as typing would, and a message shows
// what it is based on; where frames disagree with it, the message offers to go to the first of
// them, so the user can see what it shows inside or outside the margins.
void TKadrel_Crop::iAutoCropFilmClick() {
    std::optional<FilmCrop> Found;
    {
        const BusyCursor Busy;
        const KeepFramePosition Keep(*Decoder);
        Found = FilmAutoCrop(
            DecoderFrameCount(*Decoder), DecoderFrameReader(*Decoder), {},
            ProgressFor(this, QStringLiteral("Autocrop film: looking at frames of the video...")));
    }
    if (!Found)
        return;
    // On each axis the margin that shrinks is written first, so the pair never meets the
    // picture's size on the way and the crop handler clamps nothing.
    const auto Write = [](QLineEdit* First, int NewFirst, QLineEdit* Second, int NewSecond) {
        if (NewFirst > MarginOf(First)) {
            std::swap(First, Second);
            std::swap(NewFirst, NewSecond);
        }
        First->setText(QString::number(NewFirst));
        Second->setText(QString::number(NewSecond));
    };
    Write(Form->eX1, Found->Margins.X1, Form->eX2, Found->Margins.X2);
    Write(Form->eY1, Found->Margins.Y1, Form->eY2, Found->Margins.Y2);
    const QString Report = FilmCropReport(*Found);
    const std::vector<int64_t> Disagreeing = Found->DisagreeingFrames();
    if (Disagreeing.empty()) {
        ShowMessage(MessageKind::Information, Report);
        return;
    }
    const int64_t First = Disagreeing.front();
    if (ShowMessage(
            MessageKind::Confirmation,
            Report + QStringLiteral("\n\nGo to frame %1, the first that disagrees?").arg(First)) !=
        MessageAnswer::Yes)
        return;
    // As typing the number and clicking "Go to" would.
    Form->eFrame->setText(QString::number(First));
    bGoToClick();
}

void TKadrel_Crop::iSaveBmpClick() {
    SaveScreenshot(this, Grab, Live.Source().Path, Bitmap);
}

void TKadrel_Crop::iSavePngClick() {
    SaveScreenshot(this, Grab, Live.Source().Path, Png);
}
