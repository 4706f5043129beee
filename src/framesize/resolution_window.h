#pragma once

#include <QDialog>

class TKadrel_Resolution : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_Resolution(QWidget* Parent = nullptr);
};

extern TKadrel_Resolution* Kadrel_Resolution;
