#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/std_func.h"
#include "platform/desktop.h"
#include "platform/picture_controls.h"
#include "video/frame_image.h"
#include "video/mpeg2_decoder.h"

// Stepping through the open video. The frame number is never stored: it is
// derived from the decoder's time stamp each time it is shown.

void TKadrel_Crop::ShowNextFrame() {
    const uint8_t* Frame = Decoder->GetFrame();
    if (Frame) {
        Grab = DecodedFrameImage(Frame, Grab.width(), Grab.height());
        ShownTimeStamp = Decoder->TimeStamp;
    } else {
        Beep();
    }
    ShowFramePosition();
}

// The position of the picture on show: past the end, the last one shown.
// Frame 1 is the one decoded right after opening; the difference wraps
// modulo 2^32 like the time stamps themselves.
void TKadrel_Crop::ShowFramePosition() {
    const uint32_t Ticks = ShownTimeStamp - BaseTimeStamp;
    const uint32_t Frame =
        Decoder->TicksPerFrame > 0 ? Ticks / uint32_t(Decoder->TicksPerFrame) : 0;
    const double Seconds = Divide(double(Frame) - 1, Decoder->FrameInfo.FrameRate);
    setWindowTitle(
        QStringLiteral(" frame: %1 | time: %2").arg(Frame).arg(SecondsToTimeText(Seconds)));
}

void TKadrel_Crop::SeekToFrame(int Frame, bool Rewind) {
    if (Frame < 1) {
        Frame = 1;
        Form->eFrame->setText(QStringLiteral("1"));
    }
    setWindowTitle(QStringLiteral(" Seeking..."));
    const BusyCursor Busy;
    if (Rewind)
        Decoder->Seek(0);
    Decoder->Skip(Frame - 1);
    ShowNextFrame();
}

// Going to a frame always starts again at the beginning of the stream.
void TKadrel_Crop::bGoToClick() {
    SeekToFrame(StrToInt(Form->eFrame->text()), true);
    RedrawPreview();
}

void TKadrel_Crop::bFwdClick() {
    ShowNextFrame();
    RedrawPreview();
    Form->Preview->repaint();
}

// About five seconds on: 125 frames at 25 f/s, 150 at 29.97.
void TKadrel_Crop::bFastFwdClick() {
    SeekToFrame(int(RoundHalfEven(Decoder->FrameInfo.FrameRate * 5)), false);
    RedrawPreview();
}
