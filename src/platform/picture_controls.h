#pragma once

#include <QImage>
#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;

// A picture shown stretched to the control's size; a mouse press reports
// the buttons held and the screen position.
class StretchImage : public QWidget {
    Q_OBJECT
public:
    explicit StretchImage(QWidget* Parent = nullptr);
    const QImage& picture() const { return Picture; }
    void setPicture(QImage NewPicture);

signals:
    void pressed(Qt::MouseButtons Buttons, const QPoint& GlobalPos);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    QImage Picture;
};

// A pair of arrow buttons bound to an edit holding a whole number: each step
// rewrites the edit's text one up or down, within Minimum and Maximum,
// without wrapping around. A text that is not a number counts as Minimum.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* Parent = nullptr);
    // The edit the buttons step. Its Up and Down keys and its mouse wheel
    // step it as the buttons do, and a digit typed over a lone "0" replaces
    // it, as in a spin box.
    void setBuddy(QLineEdit* Edit);
    void setRange(int Min, int Max);
    void step(int Delta);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLineEdit* Buddy = nullptr;
    int Minimum = 0;
    int Maximum = 100;
};

struct MenuEntry {
    const char* Name;
    const char* Caption; // "-" is a separator
    int Tag;
};

// Builds a popup menu whose items carry their names and integer tags.
QMenu* MakeMenu(QWidget* Owner, const char* Name, std::initializer_list<MenuEntry> Entries);
// An item of a menu by its name.
QAction* MenuItem(const QMenu* Menu, const char* Name);
