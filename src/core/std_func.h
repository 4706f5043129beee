#pragma once

#include <QString>

#include <cstdint>

// Conversions between numbers and text shared by every window. Numbers are
// read and written with "." as the decimal point whatever the locale, so
// settings files and edits mean the same on every system.

// The marker of a resolution, row or figure that does not exist; the
// screen shows "n/a" for it.
constexpr int NoValue = -999;

// The lamps that rate a figure, in the order of the error levels 0 to 2.
enum class Lamp { Green, Yellow, Red, None };

// True when Value equals its truncation toward zero.
bool IsWholeNumber(double Value);

// True when the whole text is a signed 32-bit integer: leading blanks, an
// optional sign, then decimal digits or hexadecimal digits after "$", "x",
// "X", "0x" or "0X". Never raises.
bool IsInteger(const QString& Text);

// The strict integer conversion: the value IsInteger accepts, or
// EConvertError "'Text' is not a valid integer value".
int StrToInt(const QString& Text);

// The number at the start of Text (blanks, sign, digits, ".", fraction,
// exponent); 0 for an empty text. Never raises.
double TextToFloat(const QString& Text);

// Fixed-point text with Digits decimals, or none when Value is whole.
QString FloatToText(double Value, int Digits);

// A date-time (days, fraction = time of day) moved on by Ms milliseconds.
double AddMilliseconds(double Date, std::int64_t Ms);

// A span of seconds as "h:mm:ss:zzz" (the hour of the day, no day count).
QString SecondsToTimeText(double Seconds);

// Rounding to the nearest integer sends ties to the even neighbour everywhere;
// a value beyond 64 bits, infinite or NaN raises "Invalid floating point
// operation".
std::int64_t RoundHalfEven(double Value);
// Value rounded to Decimals places: divided by 10^-Decimals, rounded half to
// even, multiplied back.
double RoundToDecimals(double Value, int Decimals);
