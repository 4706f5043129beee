#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/errors.h"
#include "core/ratio_split.h"
#include "core/std_func.h"
#include "platform/desktop.h"
#include "platform/picture_controls.h"
#include "session/session.h"
#include "video/mpeg2_decoder.h"

#include <QMenu>

// The properties panel: the source's resolution and aspect ratio, the four
// crop margins and the target aspect ratio they give.

namespace {

const QString DefaultCaption = QStringLiteral(" advanced aspect ratio & cropping");

// Typed resolutions beyond this make no picture: it holds 8K video, and the
// blank picture and its shown copy together stay within a few hundred
// megabytes.
constexpr int LargestPicture = 8192;

} // namespace

double TKadrel_Crop::GetTargetRatio() const {
    CropFrame Frame;
    Frame.AspX = TextToFloat(Form->eAspX->text());
    Frame.AspY = TextToFloat(Form->eAspY->text());
    Frame.ResX = StrToInt(Form->eResX->text());
    Frame.ResY = StrToInt(Form->eResY->text());
    Frame.Margins = Live.Crop();
    return TargetRatio(Frame);
}

void TKadrel_Crop::ShowTargetRatio() {
    Form->eAsp2->setText(FloatToText(GetTargetRatio(), 2));
}

void TKadrel_Crop::SetSourceRatio(double Ratio) {
    const SplitRatio Split = SplitAspectRatio(Ratio);
    Form->eAspX->setText(FloatToText(Split.Num, 2));
    Form->eAspY->setText(QString::number(Split.Den));
}

// The ratio of a source whose pixels are square.
void TKadrel_Crop::SetSquarePixelRatio() {
    SetSourceRatio(Divide(StrToInt(Form->eResX->text()), StrToInt(Form->eResY->text())));
}

void TKadrel_Crop::ResetSourceRatio() {
    if (AutoOn())
        SwitchAutoOff();
    Form->eAspX->setText(QStringLiteral("4"));
    Form->eAspY->setText(QStringLiteral("3"));
    setWindowTitle(DefaultCaption);
}

void TKadrel_Crop::CheckCropText(QLineEdit* Edit) {
    if (!IsInteger(Edit->text()))
        Edit->setText(QStringLiteral("0"));
}

// Each write runs the crop handler, as typing would.
void TKadrel_Crop::ResetCropValues() {
    for (QLineEdit* Edit : {Form->eX1, Form->eX2, Form->eY1, Form->eY2})
        Edit->setText(QStringLiteral("0"));
}

void TKadrel_Crop::ClearGrab() {
    Grab.fill(QColor(223, 234, 253));
}

// Runs for every change of a margin's text, typed, stepped or written here;
// a write below runs it again, nested, before this run goes on.
void TKadrel_Crop::eCropChange(QLineEdit* Edit) {
    CheckCropText(Edit);
    const bool Vertical = Edit == Form->eY1 || Edit == Form->eY2;
    const QImage& Shown = Form->Preview->picture();
    const int Limit = Vertical ? Shown.height() : Shown.width();
    const QLineEdit* Partner = Edit == Form->eX1   ? Form->eX2
                               : Edit == Form->eX2 ? Form->eX1
                               : Edit == Form->eY1 ? Form->eY2
                                                   : Form->eY1;
    if (const auto Clamped = ClampedMargin(StrToInt(Edit->text()), MarginOf(Partner), Limit)) {
        Beep();
        Edit->setText(QString::number(*Clamped));
    }
    Live.SetCrop(
        {MarginOf(Form->eX1), MarginOf(Form->eX2), MarginOf(Form->eY1), MarginOf(Form->eY2)});
    RedrawPreview();
    ShowTargetRatio();
    bool AnySet = false;
    for (const QLineEdit* Margin : {Form->eX1, Form->eX2, Form->eY1, Form->eY2})
        AnySet = AnySet || Margin->text() != QLatin1String("0");
    MenuItem(MenuFile, "iCropReset")->setEnabled(AnySet);
}

// A blank picture of the typed size: the panel works as a crop calculator
// without any source.
void TKadrel_Crop::eResExit() {
    const int W = StrToInt(Form->eResX->text());
    const int H = StrToInt(Form->eResY->text());
    if (W > LargestPicture || H > LargestPicture) {
        // The edits go back to the size in force.
        Form->eResX->setText(Grab.isNull() ? QString() : QString::number(Grab.width()));
        Form->eResY->setText(Grab.isNull() ? QString() : QString::number(Grab.height()));
        throw KadrelError(QStringLiteral("A picture of %1 x %2 pixels is too large; the "
                                         "largest is %3 x %3.")
                              .arg(W)
                              .arg(H)
                              .arg(LargestPicture));
    }
    Grab = W > 0 && H > 0 ? QImage(W, H, QImage::Format_RGB888) : QImage();
    ClearGrab();
    RedrawPreview();
    if (AutoOn())
        SetSquarePixelRatio();
    ShowTargetRatio();
}

void TKadrel_Crop::eAspExit() {
    ShowTargetRatio();
}

void TKadrel_Crop::bAspectClick() {
    PopupMenu(*MenuAsp, Form->bAspect->mapToGlobal(QPoint(0, 0)));
}

void TKadrel_Crop::iAspClick(QAction* Item) {
    switch (Item->data().toInt()) {
    case 1:
        Form->eAspX->setText(QStringLiteral("4"));
        Form->eAspY->setText(QStringLiteral("3"));
        break;
    case 2:
        Form->eAspX->setText(QStringLiteral("16"));
        Form->eAspY->setText(QStringLiteral("9"));
        break;
    }
    if (AutoOn())
        SwitchAutoOff();
    ShowTargetRatio();
}

bool TKadrel_Crop::AutoOn() const {
    return MenuItem(MenuAsp, "iAspAuto")->isChecked();
}

// The item has already changed its check when it is triggered. Switching
// on takes the stream's display ratio, or square pixels without a video;
// the check mark is set last, so a failure (a resolution of 0 or no number)
// leaves Auto off, with the edits open as they are whenever Auto is off.
void TKadrel_Crop::iAspAutoClick() {
    QAction* Auto = MenuItem(MenuAsp, "iAspAuto");
    if (!Auto->isChecked()) {
        SwitchAutoOff();
        return;
    }
    Auto->setChecked(false);
    Form->eAspX->setEnabled(false);
    Form->eAspY->setEnabled(false);
    try {
        if (Decoder)
            SetSourceRatio(Decoder->FrameInfo.DisplayRatio);
        else
            SetSquarePixelRatio();
        ShowTargetRatio();
    } catch (const KadrelError&) {
        SwitchAutoOff();
        throw;
    }
    Auto->setChecked(true);
}

// The values stay as Auto left them; the target is not recomputed.
void TKadrel_Crop::SwitchAutoOff() {
    Form->eAspX->setEnabled(true);
    Form->eAspY->setEnabled(true);
    MenuItem(MenuAsp, "iAspAuto")->setChecked(false);
}

// Auto on again with fresh values, as unchecking it and clicking it does.
void TKadrel_Crop::ReapplyAuto() {
    MenuItem(MenuAsp, "iAspAuto")->setChecked(true);
    iAspAutoClick();
}

void TKadrel_Crop::iCropResetClick() {
    ResetCropValues();
}
