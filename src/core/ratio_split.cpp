/*
 * Turns an aspect ratio into the X : Y pair the edits show, and checks the quotient of a typed
 * pair.
 */
#include "core/ratio_split.h"

#include "core/errors.h"
#include "core/std_func.h"

#include <cmath>

SplitRatio SplitAspectRatio(double Ratio) {
    const double R2 = RoundToDecimals(Ratio, 2);
    if (R2 == RoundToDecimals(4.0 / 3.0, 2))
        return {4, 3};
    if (R2 == RoundToDecimals(16.0 / 9.0, 2))
        return {16, 9};
    return {Ratio, 1};
}

double CheckedRatio(double X, double Y) {
    const double Ratio = Divide(X, Y);
    // NaN also fails isfinite, so it is reported as overflow and never reaches the sign check,
    // where NaN < 0 would be false.
    if (!std::isfinite(Ratio))
        throw KadrelError(QStringLiteral("Floating point overflow"));
    if (Ratio < 0)
        throw KadrelError(QStringLiteral("The aspect ratio cannot be negative."));
    return Ratio;
}
