#pragma once

#include "core/fraction.h"

#include <QString>

class TMPEG2Decoder;

// The running time of an MPEG-2 file from its time stamps: a temporary
// decoder opens the file and seeks back from its end, 100000, 300000, 500000
// ... bytes before it, until a time stamp other than the first one turns up
// or the start has been passed. A file no longer than the first window is
// read frame by frame instead: its running time is its frames' time.
struct DurationScan {
    double Seconds = 0;
    Fraction FrameRate; // the video's, exact
    // The last time stamp found lies before the first one: the seconds then
    // count from 0 and may be wrong.
    bool CorruptTimeStamps = false;
};

// Of a transport stream, the video of program number Program (0: the first with MPEG-2
// video). Raises the decoder's error when the file cannot be opened or decoded.
DurationScan ScanVideoDuration(const QString& FileName, int Program = 0);
// The same scan on an open decoder standing at frame 1 (just opened, or sought to 0), which it
// leaves where the scan ended.
DurationScan ScanVideoDuration(TMPEG2Decoder& Decoder);

// Whole seconds of a scan: Seconds + 0.4, rounded with ties to even, so
// 59.2 s gives 60 and 59.05 s gives 59.
int WholeSeconds(double Seconds);
