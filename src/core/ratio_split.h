#pragma once

// An aspect ratio as the pair of numbers an X : Y edit pair shows.
struct SplitRatio {
    double Num;
    int Den;
};

// 4 : 3 and 16 : 9 when the ratio rounds to them at 2 decimals, else Ratio : 1.
SplitRatio SplitAspectRatio(double Ratio);

// X / Y for an aspect ratio typed as two numbers: raises the division errors
// for a zero side, "Floating point overflow" for a ratio too large to hold
// and "The aspect ratio cannot be negative." for a negative one.
double CheckedRatio(double X, double Y);
