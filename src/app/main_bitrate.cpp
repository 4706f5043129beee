#include "app/main_window.h"

#include "ui_main_window.h"

#include "bitrate/options_window.h"
#include "core/errors.h"
#include "core/std_func.h"
#include "platform/desktop.h"
#include "platform/picture_controls.h"

#include <QComboBox>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

// The bitrate group: running time, audio, target size and frame rate to the
// video bitrate and bits per pixel.

BitrateInput TKadrel_Main::BitrateInputs() const {
    BitrateInput In;
    In.DurationDigits = Form->eDuration->digits();
    In.Audio = Form->eAudio->text();
    In.ExternalAudio = MenuItem(MenuAudio, "iAuExtAudio")->isChecked();
    In.Size = Form->eSize->text();
    In.FrameRate = TextToFloat(Form->cFreq->currentText());
    In.Overhead = Kadrel_Opt->Options();
    return In;
}

// The figures an encode needs, quietly: a calculator that has no result
// (no running time, a text that is no number) gives a video bitrate of 0,
// which the outputs that need one refuse with their own message.
BitrateJob TKadrel_Main::CurrentBitrate() const {
    const BitrateInput In = BitrateInputs();
    BitrateJob Job;
    Job.TargetMB = TextToFloat(In.Size);
    if (!In.ExternalAudio && IsInteger(In.Audio))
        Job.AudioKbps = StrToInt(In.Audio);
    try {
        Job.VideoKbps = EncodeVideoBitrate(In);
    } catch (const KadrelError&) {
        Job.VideoKbps = 0;
    }
    return Job;
}

int TKadrel_Main::GetDurationSeconds() const {
    return ::GetDurationSeconds(Form->eDuration->digits());
}

void TKadrel_Main::SetDuration(int Seconds) {
    Form->eDuration->setDigits(DurationDigits(Seconds));
}

double TKadrel_Main::CalcBitrate(int ResX, int ResY, bool Show) {
    const BitrateInput In = BitrateInputs();
    // The video size comes first, so the OpenDML notice and any conversion
    // error arrive before a field is written.
    const std::int64_t VideoKB = GetVideoSizeKB(
        In, [](const QString& Notice) { ShowMessage(MessageKind::Information, Notice); });
    const int Seconds = ::GetDurationSeconds(In.DurationDigits);
    if (Show)
        Form->eVideo->setText(
            VideoText(VideoKB, Seconds, MenuItem(MenuVideo, "iVideoSize")->isChecked()));
    const double Bpp = GetBitsPerPixel(VideoKB, Seconds, In.FrameRate, ResX, ResY);
    if (Show) {
        Form->eBps->setText(BppText(Bpp));
        SetLamp(Form->LedBpp, GetBppLamp(Bpp));
    }
    return Bpp;
}

void TKadrel_Main::RecalcBitrate() {
    CalcBitrate(GetResX(), GetResY(), true);
    Form->GroupBox1->setFocus();
}

// 69 pixels for a rate with decimals ("23.976", "29.97", "59.94"), 55 for a
// whole one, wider only where the window's font would clip the text.
void TKadrel_Main::FitFreqWidth() {
    QComboBox* Box = Form->cFreq;
    const QString Text = Box->currentText();
    QStyleOptionComboBox Option;
    Option.initFrom(Box);
    Option.currentText = Text;
    const QSize Content(Box->fontMetrics().horizontalAdvance(Text), Box->fontMetrics().height());
    const int Needed =
        Box->style()->sizeFromContents(QStyle::CT_ComboBox, &Option, Content, Box).width();
    Box->resize(std::max(Text.contains(QLatin1Char('.')) ? 69 : 55, Needed), Box->height());
}

void TKadrel_Main::bAudioClick() {
    PopupMenu(*MenuAudio, Form->bAudio->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox2->setFocus();
}

void TKadrel_Main::bSizeClick() {
    PopupMenu(*MenuSize, Form->bSize->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox2->setFocus();
}

void TKadrel_Main::bVideoClick() {
    PopupMenu(*MenuVideo, Form->bVideo->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox2->setFocus();
}

void TKadrel_Main::iAudioClick(QAction* Item) {
    if (MenuItem(MenuAudio, "iAuExtAudio")->isChecked())
        SetExternalAudio(false);
    Form->eAudio->setText(QString::number(Item->data().toInt()));
    RecalcBitrate();
}

// The item has already changed its check when it is triggered.
void TKadrel_Main::iAuExtAudioClick() {
    SetExternalAudio(MenuItem(MenuAudio, "iAuExtAudio")->isChecked());
}

void TKadrel_Main::SetExternalAudio(bool On) {
    MenuItem(MenuAudio, "iAuExtAudio")->setChecked(On);
    if (On) {
        Form->eAudioLabel->setText(QStringLiteral("Audio size, MB"));
        Form->eAudio->clear();
        // At start-up the mode is switched on before the window is shown.
        if (isVisible())
            Form->eAudio->setFocus();
    } else {
        Form->eAudioLabel->setText(QStringLiteral("Audio bitrate, kbit/s"));
        Form->eAudio->setText(QStringLiteral("128"));
    }
}

void TKadrel_Main::iSizeClick(QAction* Item) {
    Form->eSize->setText(QString::number(Item->data().toInt()));
    RecalcBitrate();
}

void TKadrel_Main::iVideoSizeClick() {
    Form->eVideoLabel->setText(MenuItem(MenuVideo, "iVideoSize")->isChecked()
                                   ? QStringLiteral("Video size, kB")
                                   : QStringLiteral("Video bitrate, kbit/s"));
    RecalcBitrate();
}

void TKadrel_Main::iViConfClick() {
    if (ShowModal(*Kadrel_Opt) == QDialog::Accepted)
        RecalcBitrate();
}

void TKadrel_Main::cFreqCloseUp() {
    RecalcBitrate();
}
