#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// A control's hint lives in its "hint" property. A hint that begins with "_"
// is meant for the main window's caption rather than for a tooltip.
QString HintOf(const QWidget* Control);
void SetHint(QWidget* Control, const QString& Hint);
// The part after "|" when there is one, else the whole hint.
QString LongHint(const QString& Hint);

// Follows the control under the mouse across all windows, disabled controls
// included, and reports whenever the current hint changes.
class HintFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QString& currentHint() const { return Current; }

signals:
    void hintChanged(const QString& Hint);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void update(const QString& Hint);
    QString Current;
};
