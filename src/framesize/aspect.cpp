#include "framesize/aspect.h"

#include "core/errors.h"
#include "core/ratio_split.h"
#include "core/std_func.h"

#include <cmath>

double AspectRatioOf(const QString& X, const QString& Y) {
    return CheckedRatio(TextToFloat(X), TextToFloat(Y));
}

int AlignToMultiple(int Value, int Step, bool Up) {
    const int Remainder = Value % Step;
    if (Remainder == 0)
        return Value;
    return Up ? Value + Step - Remainder : Value - Remainder;
}

int ExactHeight(int W, double Ratio) {
    return int(RoundHalfEven(Divide(W, Ratio)));
}

double AspectError(double Ratio, int X, int Y) {
    if (Y == 0 || Ratio == 0)
        return NoValue;
    // X / Y is rounded to a double before the subtraction, so a frame whose
    // shape rounds to the same double as the ratio misses it by exactly 0.
    const double Shape = double(X) / double(Y);
    return (Ratio - Shape) / Ratio * 100.0;
}

QString FormatAspectError(double E) {
    return E == NoValue ? QStringLiteral("n/a") : FloatToText(E, 2) + QLatin1Char('%');
}

int ErrorLevel(double E) {
    const double Size = std::abs(E);
    if (Size < 1)
        return 0;
    return Size < 5 ? 1 : 2;
}
