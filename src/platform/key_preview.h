#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Lets a window see every key before its controls do: OnKey runs inside the
// guard for each key pressed on the window or on any control of it, and a
// key it takes (returns true for) never reaches the control.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(int Key)>;
    KeyPreview(QWidget* Window, Handler OnKey);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    Handler OnKey;
};
