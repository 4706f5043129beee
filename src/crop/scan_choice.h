#pragma once

#include "core/encode_job.h"

#include <QList>
#include <QString>

// What the crop window says about the open video's scan and the handlings it
// offers for the encode.

// The detected scan type as the window shows it ("Interlaced (top field
// first)", "Hard telecine", ...).
QString ScanTypeCaption(ScanType Scan);

struct ScanChoiceItem {
    ScanHandling Handling;
    QString Text;
};

// Every handling in the order offered; the first, "Auto", names what the
// detected scan calls for ("Auto: inverse telecine").
QList<ScanChoiceItem> ScanChoices(ScanType Detected);
