// The number and time text helpers on any text and any double. None may crash
// or raise anything but its documented error; IsInteger agrees with the strict
// conversion (and, for decimal texts, with TextToFloat); FloatToText of a
// finite value reads back within its rounding; SecondsToTimeText writes a
// time of day.
#include "core/errors.h"
#include "core/std_func.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace {

std::optional<int> Strict(const QString& Text) {
    try {
        return StrToInt(Text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

void CheckIntegerText(const QString& Text) {
    const std::optional<int> Value = Strict(Text);
    FuzzCheck(IsInteger(Text) == Value.has_value(), "IsInteger agrees with StrToInt");
    const double Float = TextToFloat(Text);
    if (!Value)
        return;
    FuzzCheck(Strict(QString::number(*Value)) == Value, "an integer's text converts back");
    const bool Hexadecimal = Text.contains(QLatin1Char('$')) || Text.contains(QLatin1Char('x')) ||
                             Text.contains(QLatin1Char('X'));
    if (!Hexadecimal)
        FuzzCheck(Float == *Value, "TextToFloat reads a decimal integer as StrToInt does");
}

// The decimals the rounding may have dropped, and the last bits of a double.
double Tolerance(double Value, int Digits) {
    return 0.5 * std::pow(10.0, -Digits) * (1 + 1e-9) +
           std::abs(Value) * 4 * std::numeric_limits<double>::epsilon();
}

void CheckFloatText(double Value, int Digits) {
    const QString Text = FloatToText(Value, Digits);
    if (!std::isfinite(Value) || Digits < 0 || Digits > 15)
        return;
    const bool Whole = IsWholeNumber(Value);
    static const QRegularExpression Fixed(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    FuzzCheck(Fixed.match(Text).hasMatch(), "FloatToText writes plain fixed-point text");
    FuzzCheck(Text.contains(QLatin1Char('.')) == (!Whole && Digits > 0),
              "FloatToText writes decimals exactly when the value is not whole");
    const double Back = TextToFloat(Text);
    if (Whole)
        FuzzCheck(Back == Value, "a whole value's text reads back exactly");
    else
        FuzzCheck(std::abs(Back - Value) <= Tolerance(Value, Digits),
                  "a value's text reads back within its rounding");
}

// Spans whose milliseconds a 64-bit integer holds are written; any other
// value may raise the documented "Invalid floating point operation".
void CheckTimeText(double Seconds) {
    QString Text;
    try {
        Text = SecondsToTimeText(Seconds);
    } catch (const EInvalidOp&) {
        FuzzCheck(!(std::abs(Seconds) < 9e15), "SecondsToTimeText writes every ordinary span");
        return;
    }
    static const QRegularExpression TimeOfDay(
        QStringLiteral("^(1?[0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]:[0-9]{3}$"));
    FuzzCheck(TimeOfDay.match(Text).hasMatch(), "SecondsToTimeText writes h:mm:ss:zzz");
}

void CheckRounding(double Value, int Digits) {
    if (!std::isfinite(Value) || Digits < -15 || Digits > 15)
        return;
    try {
        const double Rounded = RoundToDecimals(Value, Digits);
        FuzzCheck(std::abs(Rounded - Value) <= Tolerance(Value, Digits) * 1.000001,
                  "RoundToDecimals moves a value by half a step at most");
    } catch (const EInvalidOp&) {
        FuzzCheck(!(std::abs(Value * std::pow(10.0, Digits)) < 9e18),
                  "RoundToDecimals rounds every value a 64-bit integer holds");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const NumberFuzzInput In = NumberFuzzInput::Parse(Data, Size);
    CheckIntegerText(In.Text);
    CheckFloatText(In.Value, In.Digits);
    CheckTimeText(In.Value);
    CheckRounding(In.Value, In.Digits);
    return 0;
}
