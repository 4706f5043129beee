#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/scan_handling.h"
#include "crop/scan_choice.h"
#include "session/session.h"

// The open video's scan type as detected, and what the encode does with it:
// what the scan calls for unless the user chooses otherwise. The choice goes
// to the session's job, and the encode's rate with it.

namespace {

// The buttons' own height, and what each row below them adds.
constexpr int ButtonsHeight = 62;
constexpr int TitleRow = 28;
constexpr int ScanRow = 52;
constexpr int TrackRow = 52;

} // namespace

void TKadrel_Crop::ShowScanChoice() {
    const SourceInfo& Source = Live.Source();
    Form->lScanType->setText(ScanTypeCaption(Source.Scan));
    QComboBox* Choice = Form->cScan;
    Choice->clear();
    for (const ScanChoiceItem& Item : ScanChoices(Source.Scan)) {
        Choice->addItem(Item.Text, int(Item.Handling));
        if (Item.Handling == Live.ScanChoice())
            Choice->setCurrentIndex(Choice->count() - 1);
    }
    Form->ScanPanel->setVisible(IsVideo(Source.Kind) && Source.Scan != ScanType::Unknown);
    LayOutSourceRows();
}

void TKadrel_Crop::cScanSelect(int Index) {
    Live.SetScanHandling(ScanHandling(Form->cScan->itemData(Index).toInt()));
    HandEncodeRate();
}

// The film's rate after an inverse telecine or for soft-telecined film, else
// the source's own.
void TKadrel_Crop::HandEncodeRate() {
    Live.SetFrameRate(OutputFrameRate(Live.Job()));
}

void TKadrel_Crop::LayOutSourceRows() {
    QWidget* Buttons = Form->BtnPanel;
    int Bottom = ButtonsHeight;
    for (auto [Row, Height] : {std::pair<QWidget*, int>{Form->cTitle, TitleRow},
                               {Form->ScanPanel, ScanRow},
                               {Form->TrackPanel, TrackRow}}) {
        if (Row->isHidden())
            continue;
        Row->move(Row->x(), Bottom + 1);
        Bottom += Height;
    }
    const int Grown = Bottom - Buttons->height();
    if (Grown == 0)
        return;
    Buttons->resize(Buttons->width(), Bottom);
    setFixedSize(width(), height() + Grown);
    for (QPushButton* Button : {Form->bOk, Form->bCancel})
        Button->move(Button->pos() + QPoint(0, Grown));
}
