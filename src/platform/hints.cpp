/*
 * Keeps each control's hint in a dynamic property and follows the hint under the mouse with an
 * application-wide event filter. Mouse moves and enters find the control under the cursor in its
 * window and climb its parents to the first non-empty hint. Leaving a window clears the hint.
 * update emits hintChanged only when the text differs from the last one reported.
 */
#include "platform/hints.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {
const char* const HintProperty = "hint";

// The control under a window position; a control without a hint of its own
// shows its parent's, as a hint is inherited down the control tree.
QString HintAt(QWidget* Window, const QPointF& GlobalPos) {
    QWidget* Under = Window->childAt(Window->mapFromGlobal(GlobalPos.toPoint()));
    // The climb stops at the window, so a window never shows a hint from whatever widget it is
    // parented to.
    for (QWidget* W = Under ? Under : Window; W; W = W->parentWidget()) {
        const QString Hint = HintOf(W);
        if (!Hint.isEmpty())
            return Hint;
        if (W->isWindow())
            break;
    }
    return {};
}
} // namespace

QString HintOf(const QWidget* Control) {
    return Control->property(HintProperty).toString();
}

void SetHint(QWidget* Control, const QString& Hint) {
    Control->setProperty(HintProperty, Hint);
}

QString LongHint(const QString& Hint) {
    // "Open|Opens a file" gives "Opens a file", and a hint without "|" comes back whole.
    const qsizetype Bar = Hint.indexOf(QLatin1Char('|'));
    return Bar < 0 ? Hint : Hint.mid(Bar + 1);
}

bool HintFilter::eventFilter(QObject* Watched, QEvent* Event) {
    if (!Watched->isWidgetType())
        return false;
    auto* Widget = static_cast<QWidget*>(Watched);
    switch (Event->type()) {
    case QEvent::MouseMove:
        update(HintAt(Widget->window(), static_cast<QMouseEvent*>(Event)->globalPosition()));
        break;
    case QEvent::Enter:
        update(HintAt(Widget->window(), static_cast<QEnterEvent*>(Event)->globalPosition()));
        break;
    // Moving between two controls sends a Leave to the first. Clearing only at window level avoids
    // an empty hint flashing before the next control's Enter or move sets its own.
    case QEvent::Leave:
        if (Widget->isWindow())
            update({});
        break;
    default:
        break;
    }
    // Every event goes on to its receiver, since the filter only watches.
    return false;
}

void HintFilter::update(const QString& Hint) {
    // Mouse moves arrive constantly, so repeats are dropped and the signal fires only on a real
    // change.
    if (Hint == Current)
        return;
    Current = Hint;
    emit hintChanged(Hint);
}
