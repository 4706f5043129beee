#pragma once

#include <QDialog>

class TKadrel_Save : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_Save(QWidget* Parent = nullptr);
};

extern TKadrel_Save* Kadrel_Save;
