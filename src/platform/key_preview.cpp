/*
 * Lets one window see its key presses before the receiving controls do. The application-wide
 * filter passes on each KeyPress whose receiver lies in that window. Preview builds a KeyStroke
 * and runs the handler inside Guarded. When the handler changed the character, it sends a copy of
 * the event with the new text, and Delivering lets that copy pass the filter.
 */
#include "platform/key_preview.h"

#include "platform/desktop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

bool KeyStroke::ExactlyCtrl() const {
    // Only Ctrl, Shift and Alt are compared, so Ctrl with the keypad or Meta still counts as
    // exactly Ctrl.
    return (Modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
           Qt::ControlModifier;
}

bool KeyStroke::Keypad() const {
    return Modifiers.testFlag(Qt::KeypadModifier);
}

KeyPreview::KeyPreview(QWidget* Window, Handler OnKey)
    : QObject(Window), Window(Window), OnKey(std::move(OnKey)) {
    // Watching the application reaches every control of the window, however
    // late it was created.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress || Delivering || !Watched->isWidgetType())
        return false;
    auto* Receiver = static_cast<QWidget*>(Watched);
    if (Receiver->window() != Window)
        return false;
    return Preview(Receiver, static_cast<QKeyEvent*>(Event));
}

bool KeyPreview::Preview(QWidget* Receiver, QKeyEvent* Event) {
    const QString Text = Event->text();
    // Text with several characters, such as a composed sequence, or with none gives a null Char.
    KeyStroke Stroke{Receiver, Event->key(), Event->modifiers(),
                     Text.size() == 1 ? Text[0] : QChar()};
    const QChar Typed = Stroke.Char;
    bool Swallowed = false;
    // If the handler throws, Swallowed stays false, and the key goes on with whatever Char holds
    // by then.
    Guarded([&] { Swallowed = OnKey(Stroke); });
    if (Swallowed || Stroke.Char == Typed)
        return Swallowed;
    // The character was replaced: the control gets the key with the new text.
    QKeyEvent Replaced(QEvent::KeyPress, Event->key(), Event->modifiers(), QString(Stroke.Char),
                       Event->isAutoRepeat(), ushort(Event->count()));
    Delivering = true;
    QCoreApplication::sendEvent(Receiver, &Replaced);
    Delivering = false;
    // The original event is consumed, because the control already received the replacement.
    return true;
}
