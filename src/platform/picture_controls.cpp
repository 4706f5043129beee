/*
 * Small widgets and menu helpers. StretchImage paints its picture scaled to its whole rectangle
 * and reports presses. UpDown's two auto-repeating buttons, and the keys and wheel of the buddy
 * edit it filters, all go through step, which parses, clamps and rewrites the edit's text.
 * MakeMenu builds popup menus whose actions carry a name and a tag, and MenuItem finds an action
 * again by that name.
 */
#include "platform/picture_controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

StretchImage::StretchImage(QWidget* Parent) : QWidget(Parent) {
    // paintEvent covers every pixel in both cases, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StretchImage::setPicture(QImage NewPicture) {
    Picture = std::move(NewPicture);
    update();
}

void StretchImage::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    if (Picture.isNull())
        Painter.fillRect(rect(), palette().window());
    else
        Painter.drawImage(rect(), Picture);
}

void StretchImage::mousePressEvent(QMouseEvent* Event) {
    emit pressed(Event->buttons(), Event->globalPosition().toPoint());
    // Passing the press on keeps the default handling, such as propagation to the parent.
    QWidget::mousePressEvent(Event);
}

UpDown::UpDown(QWidget* Parent) : QWidget(Parent) {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    // The up arrow steps by +1 and the down arrow by -1, stacked in that order.
    for (const auto& [Arrow, Delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* Button = new QToolButton(this);
        Button->setArrowType(Arrow);
        Button->setAutoRepeat(true);
        // Clicking the arrows leaves the keyboard focus in the buddy edit.
        Button->setFocusPolicy(Qt::NoFocus);
        Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        Layout->addWidget(Button);
        connect(Button, &QToolButton::clicked, this, [this, Delta] { step(Delta); });
    }
}

void UpDown::setBuddy(QLineEdit* Edit) {
    Buddy = Edit;
    Edit->installEventFilter(this);
}

bool UpDown::eventFilter(QObject* Watched, QEvent* Event) {
    // While the UpDown is disabled, the edit handles its keys and wheel as usual.
    if (Watched != Buddy || !isEnabled())
        return QWidget::eventFilter(Watched, Event);
    if (Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->modifiers() == Qt::NoModifier || Key->modifiers() == Qt::KeypadModifier) {
            if (Key->key() == Qt::Key_Up || Key->key() == Qt::Key_Down) {
                step(Key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
            const QString Typed = Key->text();
            // With "0" selected, typing 5 leaves "5" instead of "05". The key itself still goes on
            // to the edit.
            if (Typed.size() == 1 && Typed.at(0).isDigit() && Buddy->text() == QLatin1String("0"))
                Buddy->selectAll();
        }
    } else if (Event->type() == QEvent::Wheel) {
        const int Delta = static_cast<QWheelEvent*>(Event)->angleDelta().y();
        if (Delta != 0)
            step(Delta > 0 ? 1 : -1);
        // The wheel is consumed even with a zero vertical delta, so it never scrolls a parent.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void UpDown::setRange(int Min, int Max) {
    Minimum = Min;
    Maximum = Max;
}

void UpDown::step(int Delta) {
    if (!Buddy)
        return;
    bool IsNumber = false;
    const int Value = Buddy->text().toInt(&IsNumber);
    // With a range of 0 to 100, the text "100" plus 1 stays 100 and is not rewritten. The text
    // "abc" plus 1 counts from Minimum and becomes "1".
    const int Next = qBound(Minimum, (IsNumber ? Value : Minimum) + Delta, Maximum);
    if (!IsNumber || Next != Value)
        Buddy->setText(QString::number(Next));
}

QMenu* MakeMenu(QWidget* Owner, const char* Name, std::initializer_list<MenuEntry> Entries) {
    auto* Menu = new QMenu(Owner);
    Menu->setObjectName(QLatin1String(Name));
    for (const MenuEntry& Entry : Entries) {
        // A "-" caption adds a separator, which still receives the entry's name and tag.
        QAction* Item = QLatin1String(Entry.Caption) == QLatin1String("-")
                            ? Menu->addSeparator()
                            : Menu->addAction(QLatin1String(Entry.Caption));
        Item->setObjectName(QLatin1String(Entry.Name));
        Item->setData(Entry.Tag);
    }
    return Menu;
}

QAction* MenuItem(const QMenu* Menu, const char* Name) {
    // findChild searches recursively, so an action inside a submenu is found too.
    return Menu->findChild<QAction*>(QLatin1String(Name));
}
