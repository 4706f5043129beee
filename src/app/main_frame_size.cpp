#include "app/main_window.h"

#include "ui_main_window.h"

#include "core/std_func.h"
#include "crop/crop_window.h"
#include "framesize/aspect.h"
#include "framesize/autosize.h"
#include "framesize/resolution_window.h"
#include "platform/desktop.h"

#include <QMenu>

// The frame-size group: the aspect ratio, the multipliers and the resolution
// with its error and lamp.

// The edits as they stand, typed but not yet left ones too.
double TKadrel_Main::GetAspectRatio() {
    CommitFrameSize();
    return Live.AspectRatio();
}

void TKadrel_Main::CommitFrameSize() {
    Live.SetAspect(TextToFloat(Form->eAspX->text()), TextToFloat(Form->eAspY->text()));
    Live.SetMultipliers(StrToInt(Form->cMpX->currentText()), StrToInt(Form->cMpY->currentText()));
}

void TKadrel_Main::SetAspectRatio(double Ratio) {
    Live.SetAspectRatio(Ratio);
    ShowAspect();
}

// Edits whose numbers already are the session's keep their text as typed.
void TKadrel_Main::ShowAspect() {
    if (TextToFloat(Form->eAspX->text()) != Live.AspectX() ||
        TextToFloat(Form->eAspY->text()) != Live.AspectY()) {
        Form->eAspX->setText(FloatToText(Live.AspectX(), 2));
        Form->eAspY->setText(QString::number(Live.AspectY()));
    }
}

double TKadrel_Main::GetAspectError(int X, int Y) {
    return AspectError(GetAspectRatio(), X, Y);
}

void TKadrel_Main::SetResolution(int X, int Y) {
    Live.SetResolution(X < 0 || Y < 0 ? NoValue : X, X < 0 || Y < 0 ? NoValue : Y);
    if (X < 0 || Y < 0) {
        const QString None = QStringLiteral("n/a");
        Form->eResX->setText(None);
        Form->eResY->setText(None);
        Form->eAspErr->setText(None);
        SetLamp(Form->LedAspErr, Lamp::None);
        DisableImageButton(Form->bPreview);
        DisableImageButton(Form->bSave);
    } else {
        Form->eResX->setText(QString::number(X));
        Form->eResY->setText(QString::number(Y));
        const double E = GetAspectError(X, Y);
        Form->eAspErr->setText(FormatAspectError(E));
        SetLamp(Form->LedAspErr, E == NoValue ? Lamp::None : Lamp(ErrorLevel(E)));
        EnableImageButton(Form->bPreview);
        if (Live.VideoOpen())
            EnableImageButton(Form->bSave);
    }
    CalcBitrate(X, Y, true);
}

void TKadrel_Main::RefreshResolution() {
    const int W = GetResX();
    if (W == NoValue) {
        SetResolution(NoValue, NoValue);
        return;
    }
    Kadrel_Resolution->FillCandidates(true, GetAspectRatio());
    SetResolution(W, HeightForWidth(Table.Rows(), W));
}

void TKadrel_Main::bPickResClick() {
    const int Row = Kadrel_Resolution->PickResolution(GetAspectRatio());
    if (Row >= 0)
        SetResolution(Table.X(Row), Table.Y(Row));
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::bAspectClick() {
    PopupMenu(*MenuAspect, Form->bAspect->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::iSetAspectClick(QAction* Item) {
    SetAspectRatio(Item->data().toInt() / 100000.0);
    RefreshResolution();
}

void TKadrel_Main::eAspExit() {
    RefreshResolution();
}

void TKadrel_Main::cMpSelect() {
    CommitFrameSize();
    RefreshResolution();
    Form->GroupBox2->setFocus();
}

// Autosize keeps to the source open in the crop window (the picture on show)
// and to 640 x 640, unless the picker's box lifts that default.
bool TKadrel_Main::AutoPickResolution(bool Strict, bool Report) {
    const SourceInfo Shown = Live.Job().Source;
    const bool Open = Shown.Kind != SourceKind::None;
    const AutosizeBound Bound =
        AutosizeBoundFor(Kadrel_Resolution->Filters().WideAutosize, Open ? Shown.Width : 0,
                         Open ? Shown.Height : 0, Table.MaxWidth());
    Kadrel_Resolution->FillCandidates(true, GetAspectRatio());
    const int Row = AutoPickRow(Table.Rows(), Strict, Bound,
                                [this](int X, int Y) { return CalcBitrate(X, Y, false); });
    if (Row >= 0) {
        SetResolution(Table.X(Row), Table.Y(Row));
        return true;
    }
    if (Report)
        ShowMessage(MessageKind::Information, AutosizeFailure);
    return false;
}

// The crop window; after Ok the width stays and the height follows the
// ratio it handed over.
void TKadrel_Main::iAdvancedClick() {
    if (ShowModal(*Kadrel_Crop) == QDialog::Accepted)
        RefreshResolution();
}
