/*
 * Declares the crop dialog type and the one global pointer to it.
 */
#pragma once

#include <QDialog>

class TKadrel_Crop : public QDialog {
    Q_OBJECT
public:
    explicit TKadrel_Crop(QWidget* Parent = nullptr);
};

extern TKadrel_Crop* Kadrel_Crop;
