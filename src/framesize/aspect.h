#pragma once

#include "core/ratio_split.h"
#include "core/std_func.h"

#include <QString>

// Aspect-ratio arithmetic of the frame-size calculator. Plain functions: the
// main window reads its edits, calls these and shows the results.

// The ratio of the two edit texts eAspX : eAspY, read leniently. Raises
// "Floating point division by zero" (or "Invalid floating point operation"
// for 0 / 0) when the divisor reads 0, and rejects a negative ratio, whose
// heights would be negative.
double AspectRatioOf(const QString& X, const QString& Y);

// The nearest multiple of Step at or above Value (Up) or at or below it.
// Value is never negative here and Step is 1 to 32.
int AlignToMultiple(int Value, int Step, bool Up);

// The rounded height that keeps Ratio at width W (ties to even).
int ExactHeight(int W, double Ratio);

// (Ratio - X/Y) / Ratio x 100 in per cent: positive when X x Y is narrower
// than the ratio; NoValue when Y or Ratio is 0.
double AspectError(double Ratio, int X, int Y);

// "n/a" for NoValue, else the error with 2 decimals and "%".
QString FormatAspectError(double E);

// 0 (green) below 1 %, 1 (yellow) below 5 %, 2 (red) otherwise and for NoValue.
int ErrorLevel(double E);
