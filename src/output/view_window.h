#pragma once

#include <QDialog>

class TKadrel_View : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_View(QWidget* Parent = nullptr);
};

extern TKadrel_View* Kadrel_View;
