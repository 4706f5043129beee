#pragma once

#include "core/encode_job.h"

#include <QString>
#include <QStringList>

// How an encode treats the source's scan, and the frame rate it then writes: an encode of
// telecined film gives back the film's frames at the film's rate (23.976 from NTSC video), and
// the bitrate and bits per pixel are reckoned at that rate.

// What a source of scan type Scan calls for: interlaced and mixed video deinterlaced, hard
// telecine matched back into film frames, soft telecine encoded at its film rate, progressive
// video as it is.
ScanHandling ScanHandlingFor(ScanType Scan);

// The handling Job asks for, its source's where it says FromSource.
ScanHandling ChosenScanHandling(const EncodeJob& Job);

// The frame rate of the encode: four fifths of the source's after an inverse telecine or for
// soft-telecined film (24000/1001 from 30000/1001), else the source's. 0/1 where the source's
// is not known.
Fraction OutputFrameRate(const EncodeJob& Job);

// The name programs read ("auto", "deinterlace", "inverse_telecine", ...), and the handling a
// name gives (false for a name that is none of them).
QString ScanHandlingName(ScanHandling Handling);
QStringList ScanHandlingNames();
bool ParseScanHandling(const QString& Name, ScanHandling& Handling);
