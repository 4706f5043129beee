#include "core/ratio_split.h"

#include "core/std_func.h"

SplitRatio SplitAspectRatio(double Ratio) {
    const double R2 = RoundToDecimals(Ratio, 2);
    if (R2 == RoundToDecimals(4.0 / 3.0, 2))
        return {4, 3};
    if (R2 == RoundToDecimals(16.0 / 9.0, 2))
        return {16, 9};
    return {Ratio, 1};
}
