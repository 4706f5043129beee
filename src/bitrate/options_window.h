#pragma once

#include <QDialog>

class TKadrel_Opt : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_Opt(QWidget* Parent = nullptr);
};

extern TKadrel_Opt* Kadrel_Opt;
