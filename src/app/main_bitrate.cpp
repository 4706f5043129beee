#include "app/main_window.h"

#include "ui_main_window.h"

#include "bitrate/options_window.h"
#include "core/errors.h"
#include "core/std_func.h"
#include "encode/encode_window.h"
#include "output/job_parts.h"
#include "platform/desktop.h"
#include "platform/picture_controls.h"

#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

// The bitrate group: running time, audio, target size and frame rate to the
// video bitrate and bits per pixel.

void TKadrel_Main::CommitBitrate() {
    BitrateInput In = Live.Bitrate();
    In.Seconds = ::GetDurationSeconds(Form->eDuration->digits());
    In.ExternalAudio = MenuItem(MenuAudio, "iAuExtAudio")->isChecked();
    In.Audio = ReadAudioField(Form->eAudio->text(), In.ExternalAudio);
    In.SizeMB = TextToFloat(Form->eSize->text());
    Live.SetBitrate(In);
}

int TKadrel_Main::GetDurationSeconds() const {
    return ::GetDurationSeconds(Form->eDuration->digits());
}

void TKadrel_Main::SetDuration(int Seconds) {
    Live.SetDuration(Seconds);
}

double TKadrel_Main::CalcBitrate(int ResX, int ResY, bool Show) {
    CommitBitrate();
    const BitrateInput In = Live.SizedBitrate();
    // The video size comes first, so the OpenDML notice and any conversion
    // error arrive before a field is written.
    const QSize Frame = EncodedFrameAt(ResX, ResY);
    const BitrateResult Result =
        ComputeBitrate(In, Frame.width(), Frame.height(), [](const QString& Notice) {
            ShowMessage(MessageKind::Information, Notice);
        });
    if (Show) {
        ShowEncodedFrame(Frame);
        Form->eVideo->setText(
            VideoText(Result.VideoKB, In.Seconds, MenuItem(MenuVideo, "iVideoSize")->isChecked()));
        Form->eBps->setText(BppText(Result.BitsPerPixel));
        SetLamp(Form->LedBpp, GetBppLamp(Result.BitsPerPixel));
    }
    return Result.BitsPerPixel;
}

// The frame an encode at X x Y writes: an anamorphic encode of an open video
// keeps the cropped picture's pixels, and the bits per pixel count those.
QSize TKadrel_Main::EncodedFrameAt(int X, int Y) const {
    EncodeJob Job = Live.Job();
    if (!IsVideo(Job.Source.Kind) || X == NoValue || Y == NoValue)
        return {X, Y};
    Job.Size.Width = X;
    Job.Size.Height = Y;
    try {
        return EncodedFrame(Job);
    } catch (const KadrelError&) {
        return {X, Y}; // a crop that leaves no picture: the writers refuse it
    }
}

// Under an anamorphic target, the line below the groups names the frame the
// encode writes, as the frame size shows only the shape it is shown in.
void TKadrel_Main::ShowEncodedFrame(const QSize& Frame) {
    const bool Anamorphic = Live.Bitrate().Target.Anamorphic;
    Form->lEncodedFrame->setVisible(Anamorphic);
    if (!Anamorphic)
        return;
    Form->lEncodedFrame->setText(
        Live.VideoOpen() && Frame.width() > 0
            ? QStringLiteral("Anamorphic: %1 x %2 encoded").arg(Frame.width()).arg(Frame.height())
            : QStringLiteral("Anamorphic: cropped pixels kept"));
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

void TKadrel_Main::iEncodeClick() {
    Kadrel_Encode->show();
    Kadrel_Encode->raise();
}

void TKadrel_Main::cFreqCloseUp() {
    RecalcBitrate();
}

namespace {

// A listed rate as the list writes it: "29.97" is 2997/100, as the
// calculator has always counted it.
Fraction ListedRate(const QString& Text) {
    return ParseFraction(Text);
}

// Whether the listed item Text stands for Rate: as written, or as the
// standard rate it rounds (30000/1001 shows as "29.97").
bool ShowsRate(const QString& Text, const Fraction& Rate) {
    return ListedRate(Text) == Rate || FrameRateOf(TextToFloat(Text)) == Rate;
}

} // namespace

// A rate chosen from the list replaces the session's, and with it the
// bitrate and every output's rate; choosing the item that shows the
// source's own rate keeps that rate exact.
void TKadrel_Main::cFreqSelect() {
    const int Item = Form->cFreq->currentIndex();
    // No item chosen is no frame rate, which the computation refuses.
    if (Item < 0)
        Live.SetFrameRate(Fraction());
    if (Item < 0 || Item >= StandardRates)
        return;
    const QString Text = Form->cFreq->itemText(Item);
    if (!ShowsRate(Text, Live.Bitrate().FrameRate))
        Live.SetFrameRate(ListedRate(Text));
}

// The list only redraws here: the session already holds Rate.
void TKadrel_Main::SelectFrameRate(const Fraction& Rate) {
    QComboBox* Box = Form->cFreq;
    int Item = -1;
    for (int I = 0; I < StandardRates; ++I)
        if (ShowsRate(Box->itemText(I), Rate))
            Item = I;
    if (Item < 0 && !Rate.isValid())
        return;
    {
        const QSignalBlocker Quiet(Box);
        while (Box->count() > StandardRates)
            Box->removeItem(Box->count() - 1);
        if (Item < 0) {
            // A rate the list does not hold is shown as it is, to three
            // decimals, while the session keeps it exact.
            Box->addItem(QString::number(RoundToDecimals(Rate.value(), 3)));
            Item = Box->count() - 1;
        }
        Box->setCurrentIndex(Item);
    }
    FitFreqWidth();
}

int TKadrel_Main::SavedFrameRateItem() const {
    const QComboBox* Box = Form->cFreq;
    if (Box->currentIndex() < StandardRates)
        return Box->currentIndex();
    const double Rate = Live.Bitrate().FrameRate.value();
    int Nearest = 0;
    for (int I = 1; I < StandardRates; ++I)
        if (std::abs(TextToFloat(Box->itemText(I)) - Rate) <
            std::abs(TextToFloat(Box->itemText(Nearest)) - Rate))
            Nearest = I;
    return Nearest;
}
