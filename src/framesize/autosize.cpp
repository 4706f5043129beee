/*
 * Picks Autosize's bound from the source size, then scans the candidate rows from the widest down
 * and takes the first that fits the bound, the error limit and the bits-per-pixel floor.
 */
#include "framesize/autosize.h"

#include <algorithm>
#include <cmath>

AutosizeBound AutosizeBoundFor(bool Wide, int SourceW, int SourceH, int WidestCandidate) {
    AutosizeBound Bound;
    // A 720 x 576 source gives 640 x 576 normally, and 720 x 576 with Wide.
    if (SourceW > 0 && SourceH > 0)
        return Wide ? AutosizeBound{SourceW, SourceH}
                    : AutosizeBound{std::min(Bound.MaxW, SourceW), std::min(Bound.MaxH, SourceH)};
    if (Wide) {
        // Without a source, Wide makes a square of the widest candidate width, or 640 when that is
        // smaller.
        const int Side = std::max(Bound.MaxW, WidestCandidate);
        Bound = {Side, Side};
    }
    return Bound;
}

int AutoPickRow(const std::vector<Candidate>& Rows, bool Strict, const AutosizeBound& Bound,
                const BitsPerPixelOf& BitsPerPixel) {
    const double Limit = Strict ? 1 : 5;
    for (int I = int(Rows.size()) - 1; I >= 0; --I) {
        const Candidate& Row = Rows[size_t(I)];
        if (Row.X > Bound.MaxW || Row.Y > Bound.MaxH)
            continue;
        // A row without an error (-999) is far beyond either limit.
        const double Error = std::abs(Row.Error);
        if (Error > Limit)
            continue;
        if (BitsPerPixel(Row.X, Row.Y) <= 0.15)
            continue;
        // With 704 at 3 % and the narrower 688 at 0.5 %, the relaxed pass returns 688's index.
        if (!Strict && I > 0 && std::abs(Rows[size_t(I - 1)].Error) < Error)
            return I - 1;
        return I;
    }
    return -1;
}
