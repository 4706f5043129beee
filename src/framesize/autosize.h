#pragma once

#include "framesize/candidates.h"

#include <QString>

#include <functional>

// Autosize: the widest candidate no larger than the bound that misses the
// ratio by at most 1 % (strict) or 5 % (relaxed) and leaves the video more
// than 0.15 bits per pixel.

// Told when neither pass finds a row (the grave accent is as it always was).
inline const QString AutosizeFailure =
    QStringLiteral("Can`t do :(\rYou will have to choose resolution manually.");

// The largest frame Autosize may choose. 640 x 640 is the default: the sizes
// that suit a CD-sized file.
struct AutosizeBound {
    int MaxW = 640;
    int MaxH = 640;
};

// The bound for a source of SourceW x SourceH (0 x 0 while none is open):
// the default, lowered to the source's size. Wide lifts the default: then
// the source's size bounds alone, or, without a source, the widest candidate
// width (never less than the default).
AutosizeBound AutosizeBoundFor(bool Wide, int SourceW, int SourceH, int WidestCandidate);

// The bits per pixel the bitrate settings give X x Y, or -999 for none.
using BitsPerPixelOf = std::function<double(int X, int Y)>;

// The index of the row to set, or -1 when no row passes. Rows are one per
// width in ascending order. The relaxed pass gives up one step of width
// when the next narrower row is closer to the ratio.
int AutoPickRow(const std::vector<Candidate>& Rows, bool Strict, const AutosizeBound& Bound,
                const BitsPerPixelOf& BitsPerPixel);
