/*
 * Small widget subclasses: a label that emits clicked like a button, a combo box that signals when
 * its open list closes, a combo box laid out narrow through a proxy style, and a masked line edit
 * for h:mm:ss times. ImageButton pairs each press with its release through the Pressed flag.
 * TimeEdit reads and writes its value through the DigitPositions table, which matches the layout
 * of TimeMask.
 */
#include "platform/controls.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionComplex>

ImageButton::ImageButton(QWidget* Parent) : QLabel(Parent) {
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::mousePressEvent(QMouseEvent* Event) {
    // Only a left press arms the click, and the flag is cleared on every release.
    Pressed = Event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(Event);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* Event) {
    const bool WasPressed = Pressed;
    Pressed = false;
    // The release must also fall inside the label, so dragging off before letting go cancels the
    // click.
    if (WasPressed && Event->button() == Qt::LeftButton &&
        rect().contains(Event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(Event);
}

// Qt also calls hidePopup when nothing is dropped down (on hiding, on
// destruction); only a list that was open closes up.
void CloseUpComboBox::hidePopup() {
    // Visibility is read before the base call hides the view.
    const bool WasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (WasOpen)
        emit closedUp();
}

namespace {

// The window style, with a combo box's button and text area laid out for
// CompactComboBox.
class CompactComboStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl Control, const QStyleOptionComplex* Option, SubControl Part,
                         const QWidget* Widget) const override {
        if (Control != CC_ComboBox || (Part != SC_ComboBoxArrow && Part != SC_ComboBoxEditField))
            return QProxyStyle::subControlRect(Control, Option, Part, Widget);
        constexpr int ButtonWidth = 12;
        constexpr int TextIndent = 3;
        const QRect Box = Option->rect;
        // The arrow takes the rightmost 12 pixels at full height, and the text area is inset 3 on
        // the left and 2 at top and bottom, ending where the arrow begins. For example, a 40x20
        // box gives an arrow at x 28 to 39 and text from x 3 to 27, y 2 to 17.
        const QRect Rect = Part == SC_ComboBoxArrow ? QRect(Box.right() + 1 - ButtonWidth,
                                                            Box.top(), ButtonWidth, Box.height())
                                                    : Box.adjusted(TextIndent, 2, -ButtonWidth, -2);
        // visualRect mirrors the rectangle in right-to-left layouts, which puts the arrow on the
        // left.
        return visualRect(Option->direction, Box, Rect);
    }
};

// Qt's "0" is an optional digit; the blank is a space.
const QString TimeMask = QStringLiteral("0:00:00; ");
// Indexes of the digits in the text "h:mm:ss"; positions 1 and 4 are the colons.
constexpr int DigitPositions[] = {0, 2, 3, 5, 6};
} // namespace

CompactComboBox::CompactComboBox(QWidget* Parent) : QComboBox(Parent) {
    auto* Style = new CompactComboStyle;
    // Parenting the style to the widget deletes it along with the widget, because setStyle does
    // not take ownership.
    Style->setParent(this);
    setStyle(Style);
}

TimeEdit::TimeEdit(QWidget* Parent) : QLineEdit(Parent) {
    setInputMask(TimeMask);
    setMaxLength(7);
}

QString TimeEdit::digits() const {
    const QString Shown = displayText();
    QString Result;
    for (int Pos : DigitPositions)
        Result += Pos < Shown.size() ? Shown.at(Pos) : QChar(' ');
    return Result;
}

void TimeEdit::setDigits(const QString& Digits) {
    QString Shown = QStringLiteral(" :  :  ");
    // Starts from blanks and colons, so missing digits stay blank; "130" shows as "1:30:  ".
    for (int I = 0; I < 5 && I < Digits.size(); ++I)
        Shown[DigitPositions[I]] = Digits.at(I);
    setText(Shown);
}
