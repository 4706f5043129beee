/*
 * Shows the about box. The constructor sets the window flags and a two-second timer. Once the form
 * is built, FormBuilt styles the name label, fills the memo with the notice and wires the close
 * button. Each showing by the program puts the description in Label2 and starts the timer, and
 * each tick replaces it with the next credit line, wrapping after the last. Each hiding by the
 * program stops the timer and rewinds the cycle, so the next showing starts again from the
 * description.
 */
#include "app/about_window.h"

#include "ui_about_window.h"

#include "platform/desktop.h"

#include <QTimer>

#include <array>

// Starts null; nothing in this file sets it.
TKadrel_About* Kadrel_About = nullptr;

namespace {

const QString Description = QStringLiteral("The combined frame size and avi bitrate calculator");

// The credit cycle, shown one line per tick after the description.
const std::array<const char*, 10> Credits = {
    "Kadrel makes use of:",
    "FFmpeg's libavformat and libavcodec for MPEG-2 (the FFmpeg developers)",
    "libpng (the PNG Reference Library Authors) and zlib (Jean-loup Gailly and Mark Adler)",
    "CMake (Kitware)",
    "Qt (The Qt Company and the Qt Project)",
    "GCC (the GNU Project)",
    "GoogleTest (Google)",
    "Special thanks to:",
    "the Debian maintainers",
    "everyone who reported a bug",
};

const char* const Notice =
    "Kadrel " KADREL_VERSION ", written by the Kadrel developers.\n"
    "\n"
    "Video frames are decoded with FFmpeg's libraries (libavformat, libavcodec, libswscale "
    "and libavutil) by the FFmpeg developers, used under their own licence terms.\n"
    "\n"
    "Kadrel is free software under the MIT License: you may use, copy, modify and "
    "distribute it on the conditions set out in the LICENSE file that comes with it. "
    "It comes without any warranty.";

} // namespace

// The timer has the dialog as its parent, so Qt deletes it along with the dialog.
TKadrel_About::TKadrel_About(QWidget* Parent)
    : DeferredDialog(Parent), Form(this, &TKadrel_About::FormBuilt), Timer1(new QTimer(this)) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The interval is in milliseconds, so each tick comes two seconds after the last.
    Timer1->setInterval(2000);
    ConnectHandler(Timer1, &QTimer::timeout, this, &TKadrel_About::Timer1Timer);
}

void TKadrel_About::FormBuilt() {
    setFixedSize(312, 227);

    QFont NameFont = Form->Label1->font();
    NameFont.setBold(true);
    NameFont.setPixelSize(13);
    Form->Label1->setFont(NameFont);
    QPalette NameColours = Form->Label1->palette();
    NameColours.setColor(QPalette::WindowText, QColor(38, 87, 176));
    Form->Label1->setPalette(NameColours);

    // The memo wears the window colour, as the read-only edits elsewhere do.
    QPalette MemoColours = Form->Memo1->palette();
    // The memo's text background takes the window's background colour, so the notice does not sit
    // in a white box.
    MemoColours.setColor(QPalette::Base, MemoColours.color(QPalette::Window));
    Form->Memo1->setPalette(MemoColours);
    Form->Memo1->setPlainText(QString::fromUtf8(Notice));

    ConnectHandler(Form->bClose, &QPushButton::clicked, this, &TKadrel_About::bCloseClick);
    FormCreate();
}

TKadrel_About::~TKadrel_About() = default;

void TKadrel_About::FormCreate() {
    Form->Label1->setText(QStringLiteral("Kadrel " KADREL_VERSION));
}

void TKadrel_About::FormShow() {
    Form->Label2->setText(Description);
    Timer1->start();
}

// Resetting the index means the next showing starts its cycle at the first credit line, not where
// the last one stopped.
void TKadrel_About::FormHide() {
    Timer1->stop();
    Timer1Tag = 0;
}

// The description shown by FormShow fills the first two seconds, so the first tick shows
// Credits[0]. When Timer1Tag is 9, the tick shows the last line and sets the index back to 0.
void TKadrel_About::Timer1Timer() {
    Form->Label2->setText(QString::fromUtf8(Credits[Timer1Tag]));
    Timer1Tag = Timer1Tag == int(Credits.size()) - 1 ? 0 : Timer1Tag + 1;
}

void TKadrel_About::bCloseClick() {
    close();
}

// Minimising and restoring the window are not showings: the cycle goes on.
void TKadrel_About::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // A spontaneous show or hide comes from the window system, as when the window is minimised or
    // restored. Only calls to show() and hide() restart or stop the cycle.
    if (!Event->spontaneous())
        Guarded([this] { FormShow(); });
}

void TKadrel_About::hideEvent(QHideEvent* Event) {
    QDialog::hideEvent(Event);
    if (!Event->spontaneous())
        Guarded([this] { FormHide(); });
}
