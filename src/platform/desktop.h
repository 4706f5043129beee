#pragma once

#include "core/errors.h"
#include "core/progress.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <concepts>
#include <exception>
#include <memory>

class QDialog;
class QMenu;
class QWidget;

// Everything that blocks, beeps or talks to the desktop goes through the
// current Desktop, so tests can replace modal boxes, menus and dialogs with
// prepared answers instead of hanging on them.

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    QString Title;
    QStringList Filters; // "Name (*.ext)" entries
    int FilterIndex = 1; // 1-based, as the windows count them
    QString DefaultExt;  // without the dot
    QString FileName;    // proposed name, with or without folder
};

struct FileDialogResult {
    bool Accepted = false;
    QString FileName;
    int FilterIndex = 1;
};

struct DocumentOpening {
    bool Opened = false;
    QString ErrorText;          // the system's text for the cause of a failure
    bool NoApplication = false; // no program is registered for the file's type
};

// A running report of long work: a dialog with Cancel that shows itself once
// the work has taken half a second, so short work flashes nothing.
class ProgressReport {
public:
    virtual ~ProgressReport() = default;
    // Done of Total steps finished; false once the user has cancelled.
    virtual bool step(long long Done, long long Total) = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    virtual void beep() = 0;
    // The application's standard error box.
    virtual void showError(const QString& Text) = 0;
    virtual MessageAnswer showMessage(MessageKind Kind, const QString& Text) = 0;
    // Shows a dialog modally and returns its result code (QDialog::Accepted or Rejected).
    virtual int showModal(QDialog& Dialog) = 0;
    // Pops a menu up at a screen position and returns once it has closed.
    virtual void popupMenu(QMenu& Menu, const QPoint& GlobalPos) = 0;
    virtual FileDialogResult openFileDialog(QWidget* Parent, const FileDialogRequest& Request) = 0;
    virtual FileDialogResult saveFileDialog(QWidget* Parent, const FileDialogRequest& Request) = 0;
    // Opens a document with the program the desktop associates with it.
    virtual DocumentOpening openDocument(const QString& Path) = 0;
    // Starts a progress report over Parent, captioned Label.
    virtual std::unique_ptr<ProgressReport> startProgress(QWidget* Parent,
                                                          const QString& Label) = 0;
};

// The desktop in use: the real widgets unless a test installed its own.
Desktop& desktop();
// Installs Replacement (nullptr restores the real desktop); the caller keeps ownership.
void setDesktop(Desktop* Replacement);

inline void Beep() {
    desktop().beep();
}
inline void ShowErrorBox(const QString& Text) {
    desktop().showError(Text);
}
inline MessageAnswer ShowMessage(MessageKind Kind, const QString& Text) {
    return desktop().showMessage(Kind, Text);
}
inline int ShowModal(QDialog& Dialog) {
    return desktop().showModal(Dialog);
}
inline void PopupMenu(QMenu& Menu, const QPoint& GlobalPos) {
    desktop().popupMenu(Menu, GlobalPos);
}

// Shows the busy cursor for as long as it lives: a long scan or seek gives
// feedback instead of a frozen arrow.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A progress report as the hook long work takes; it lives as long as the
// returned hook's copies do.
ProgressHook ProgressFor(QWidget* Parent, const QString& Label);

// Runs an event handler's body. An error ends the handler at the failing
// step, steps done before stay done, and the message goes to the standard
// error box; nothing ever reaches Qt's event loop.
template <class Handler> void Guarded(Handler&& Body) noexcept {
    try {
        Body();
    } catch (const ECancelled&) {
        // The user stopped the work: nothing to report.
    } catch (const KadrelError& Error) {
        ShowErrorBox(Error.message());
    } catch (const std::exception& Error) {
        ShowErrorBox(QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unexpected error"));
    }
}

// Connects a signal to a handler of Receiver that runs inside the guard. The
// handler takes the signal's first arguments or none of them.
template <class Sender, class Signal, class Receiver, class... Args>
QMetaObject::Connection ConnectHandler(Sender* From, Signal Event, Receiver* To,
                                       void (Receiver::*Handler)(Args...)) {
    return QObject::connect(From, Event, To, [To, Handler](Args... Values) {
        Guarded([&] { (To->*Handler)(Values...); });
    });
}

// The same for a callable without arguments, such as a handler bound to the
// control or menu item it serves.
template <class Sender, class Signal, class Receiver, std::invocable Handler>
QMetaObject::Connection ConnectHandler(Sender* From, Signal Event, Receiver* To, Handler Body) {
    return QObject::connect(From, Event, To, [Body = std::move(Body)] { Guarded(Body); });
}
