#pragma once

#include <QDialog>

class TKadrel_About : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_About(QWidget* Parent = nullptr);
};

extern TKadrel_About* Kadrel_About;
