#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// A picture that acts as a button: hand cursor, click on release inside it.
class ImageButton : public QLabel {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* Parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool Pressed = false;
};

// A drop-down list that reports when its list closes, changed or not.
class CloseUpComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void closedUp();
};

// A drop-down list narrow enough for two digits: its button 12 pixels wide,
// its text 3 pixels in from the left edge.
class CompactComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CompactComboBox(QWidget* Parent = nullptr);
};

// The running-time edit "h:mm:ss": one hour digit, two minute digits, two
// second digits, the colons fixed. Its value is the five digit positions,
// an unfilled position reading as a blank.
class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* Parent = nullptr);
    // The digit positions without the colons, blanks where unfilled.
    QString digits() const;
    // Fills the digit positions from Digits; extra characters are dropped.
    void setDigits(const QString& Digits);
};
