#pragma once

#include <QChar>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// A key pressed in a window: the key, the modifiers held and the character
// it types (null for keys that type none).
struct KeyStroke {
    QWidget* Receiver = nullptr; // the control the key is for
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    QChar Char;
    // Ctrl held with neither Shift nor Alt.
    bool ExactlyCtrl() const;
    // The key comes from the numeric keypad.
    bool Keypad() const;
};

// Lets a window see every key before its controls do, also keys for controls
// created after the preview was installed. The handler runs inside the guard;
// it returns true to swallow the key, or false to let it go on to the focused
// control, and may replace the typed character on the way (an upper-cased
// letter then reaches the edit upper-cased). Keys for other windows, popups
// and modal dialogs included, pass untouched.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(KeyStroke& Stroke)>;
    KeyPreview(QWidget* Window, Handler OnKey);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool Preview(QWidget* Receiver, QKeyEvent* Event);

    QWidget* Window;
    Handler OnKey;
    // Set while a key with a replaced character is delivered, so the preview
    // does not see it a second time.
    bool Delivering = false;
};
