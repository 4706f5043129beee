#pragma once

// Ends the application's event loop once the first widget has painted: how the start-up
// benchmark times a start up to the first picture on screen, the same way for the program and
// for a bare window. Installed on the application, so it needs no window to exist yet.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

class QuitAfterFirstPaint : public QObject {
public:
    explicit QuitAfterFirstPaint(QCoreApplication* Application) : QObject(Application) {
        Application->installEventFilter(this);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so the paint that is under way completes first.
            QTimer::singleShot(0, &QCoreApplication::quit);
        }
        return QObject::eventFilter(Watched, Event);
    }
};
