#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/std_func.h"
#include "crop/crop_display.h"
#include "session/session.h"

#include <QGuiApplication>
#include <QScreen>

// The picture: the copy with the red margins on show, the two zoom levels
// and the window laid out around the picture.

namespace {

const QString MonitorWarning =
    QStringLiteral("Warning: monitor resolution too low, cannot display full size");

} // namespace

int TKadrel_Crop::MarginOf(const QLineEdit* Edit) {
    return IsInteger(Edit->text()) ? StrToInt(Edit->text()) : 0;
}

// Every change of the picture ends here, so the session's picture size is
// always the one on show.
void TKadrel_Crop::RedrawPreview() {
    Live.SetPictureSize(Grab.width(), Grab.height());
    QImage Shown = Grab.copy();
    PaintCropMargins(Shown, Live.Crop());
    Form->Preview->setPicture(std::move(Shown));
}

void TKadrel_Crop::SetZoom(int Divisor) {
    const ZoomLayout Layout = ZoomDisplaySize(Grab.width(), Grab.height(), Divisor);
    int dW = Layout.Display.width() - Form->Preview->width();
    int dH = Layout.Display.height() - Form->Preview->height();

    // The window grows or shrinks by the change of the picture, as long as it
    // fits in the screen's work area (what panels leave); otherwise it gets
    // what the work area leaves and the picture is scaled into it, so Ok and
    // Cancel stay on screen.
    const QScreen* Screen = QGuiApplication::primaryScreen();
    const QRect Desktop = Screen ? Screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const QSize Outer = frameGeometry().size();
    const QSize Frame = Outer - size();
    const bool Fits =
        Outer.width() + dW < Desktop.width() && Outer.height() + dH < Desktop.height();
    if (!Fits) {
        const QSize Obtained = QSize(width() + dW, height() + dH)
                                   .boundedTo(Desktop.size() - Frame)
                                   .expandedTo(QSize(1, 1));
        dW = Obtained.width() - width();
        dH = Obtained.height() - height();
        if (windowTitle() != MonitorWarning)
            CaptionBeforeWarning = windowTitle();
        setWindowTitle(MonitorWarning);
    } else if (windowTitle() == MonitorWarning) {
        setWindowTitle(CaptionBeforeWarning);
    }
    setFixedSize(width() + dW, height() + dH);
    MoveControls(dW, dH);

    // Centred on the primary screen's work area.
    if (Screen) {
        const QSize Window = frameGeometry().size();
        move(Desktop.topLeft() +
             QPoint(Desktop.width() > Window.width() ? (Desktop.width() - Window.width()) / 2 : 0,
                    Desktop.height() > Window.height() ? (Desktop.height() - Window.height()) / 2
                                                       : 0));
    }

    Form->Preview->resize(Form->Preview->width() + dW, Form->Preview->height() + dH);
    Form->eResX->setText(QString::number(Grab.width()));
    Form->eResY->setText(QString::number(Grab.height()));
    if (AutoOn())
        ReapplyAuto();
    RedrawPreview();
    Form->bZoomIn->setEnabled(Layout.Divisor >= 2);
    Form->bZoomOut->setEnabled(false);
}

void TKadrel_Crop::MoveControls(int dW, int dH) {
    QWidget* Bevel = Form->Bevel;
    Bevel->resize(Bevel->width() + dW, Bevel->height() + dH);
    QWidget* Buttons = Form->BtnPanel;
    Buttons->move(Bevel->x() + (Bevel->width() - Buttons->width()) / 2, Buttons->y() + dH);
    Form->PropPanel->move(Form->PropPanel->pos() + QPoint(dW, 0));
    Form->bOk->move(Form->bOk->pos() + QPoint(dW, dH));
    Form->bCancel->move(Form->bCancel->pos() + QPoint(dW, dH));
}

void TKadrel_Crop::ShowPlaceholder() {
    Grab =
        QImage(QStringLiteral(":/images/placeholder.png")).convertToFormat(QImage::Format_RGB888);
    SetZoom(1);
    ResetSourceRatio();
}

// The closing step for a still picture.
void TKadrel_Crop::ClosePicture() {
    Form->eResX->setEnabled(true);
    Form->eResY->setEnabled(true);
    Form->bReset->setEnabled(false);
}

void TKadrel_Crop::bZoomInClick() {
    SetZoom(1);
    Form->bZoomOut->setEnabled(true);
    Form->bZoomIn->setEnabled(false);
}

void TKadrel_Crop::bZoomOutClick() {
    SetZoom(2);
    Form->bZoomIn->setEnabled(true);
    Form->bZoomOut->setEnabled(false);
}
