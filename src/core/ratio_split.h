#pragma once

// An aspect ratio as the pair of numbers an X : Y edit pair shows.
struct SplitRatio {
    double Num;
    int Den;
};

// 4 : 3 and 16 : 9 when the ratio rounds to them at 2 decimals, else Ratio : 1.
SplitRatio SplitAspectRatio(double Ratio);
