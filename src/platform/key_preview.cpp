#include "platform/key_preview.h"

#include "platform/desktop.h"

#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* Window, Handler OnKey) : QObject(Window), OnKey(std::move(OnKey)) {
    Window->installEventFilter(this);
    for (QWidget* Control : Window->findChildren<QWidget*>())
        Control->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress)
        return QObject::eventFilter(Watched, Event);
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    bool Taken = false;
    Guarded([&] { Taken = OnKey(Key); });
    return Taken;
}
