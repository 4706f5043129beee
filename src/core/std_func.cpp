#include "core/std_func.h"

#include "core/errors.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

bool IsDigit(QChar C) {
    return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}

int HexValue(QChar C) {
    if (IsDigit(C))
        return C.unicode() - '0';
    const char16_t L = C.toLower().unicode();
    // Letters are folded to lower case first, so "A" and "a" both give 10; any other character
    // gives -1.
    return L >= 'a' && L <= 'f' ? L - 'a' + 10 : -1;
}

std::optional<int> ParseInteger(const QString& Text) {
    qsizetype I = 0;
    const qsizetype N = Text.size();
    // Only spaces are skipped, not tabs, and none are skipped at the end, so "12 " fails.
    while (I < N && Text.at(I) == QLatin1Char(' '))
        ++I;
    bool Negative = false;
    if (I < N && (Text.at(I) == QLatin1Char('+') || Text.at(I) == QLatin1Char('-'))) {
        Negative = Text.at(I) == QLatin1Char('-');
        ++I;
    }
    int Base = 10;
    if (I < N && (Text.at(I) == QLatin1Char('$') || Text.at(I) == QLatin1Char('x') ||
                  Text.at(I) == QLatin1Char('X'))) {
        Base = 16;
        ++I;
    } else if (I + 1 < N && Text.at(I) == QLatin1Char('0') &&
               (Text.at(I + 1) == QLatin1Char('x') || Text.at(I + 1) == QLatin1Char('X'))) {
        Base = 16;
        I += 2;
    }
    if (I == N)
        return std::nullopt;
    std::int64_t Value = 0;
    // A negative number may reach one past int's maximum, so "-2147483648" parses and "2147483648"
    // does not. Checking after each digit keeps Value well inside 64 bits.
    const std::int64_t Limit = std::int64_t(std::numeric_limits<int>::max()) + (Negative ? 1 : 0);
    for (; I < N; ++I) {
        const int Digit = Base == 10 ? (IsDigit(Text.at(I)) ? Text.at(I).unicode() - '0' : -1)
                                     : HexValue(Text.at(I));
        if (Digit < 0)
            return std::nullopt;
        Value = Value * Base + Digit;
        if (Value > Limit)
            return std::nullopt;
    }
    return int(Negative ? -Value : Value);
}

} // namespace

bool IsWholeNumber(double Value) {
    return Value == std::trunc(Value);
}

bool IsInteger(const QString& Text) {
    return ParseInteger(Text).has_value();
}

int StrToInt(const QString& Text) {
    const std::optional<int> Value = ParseInteger(Text);
    if (!Value)
        throw EConvertError(Text);
    return *Value;
}

double TextToFloat(const QString& Text) {
    qsizetype I = 0;
    const qsizetype N = Text.size();
    while (I < N && Text.at(I) == QLatin1Char(' '))
        ++I;
    const qsizetype Start = I;
    if (I < N && (Text.at(I) == QLatin1Char('+') || Text.at(I) == QLatin1Char('-')))
        ++I;
    qsizetype End = I; // end of the longest complete number seen so far
    bool Digits = false;
    while (I < N && IsDigit(Text.at(I)))
        ++I, Digits = true;
    if (I < N && Text.at(I) == QLatin1Char('.')) {
        ++I;
        while (I < N && IsDigit(Text.at(I)))
            ++I, Digits = true;
    }
    // With no digit on either side of the point, texts such as "", "." and "-" read as 0.
    if (!Digits)
        return 0.0;
    End = I;
    // An exponent counts only when it has a digit: "1e" and "2e+" read as 1 and 2, and "12abc"
    // reads as 12.
    if (I < N && (Text.at(I) == QLatin1Char('e') || Text.at(I) == QLatin1Char('E'))) {
        qsizetype J = I + 1;
        if (J < N && (Text.at(J) == QLatin1Char('+') || Text.at(J) == QLatin1Char('-')))
            ++J;
        if (J < N && IsDigit(Text.at(J))) {
            while (J < N && IsDigit(Text.at(J)))
                ++J;
            End = J;
        }
    }
    return QStringView(Text).mid(Start, End - Start).toString().toDouble();
}

QString FloatToText(double Value, int Digits) {
    if (IsWholeNumber(Value))
        Digits = 0;
    return QString::number(Value, 'f', Digits);
}

double AddMilliseconds(double Date, std::int64_t Ms) {
    constexpr double MsPerDay = 86400000.0;
    return (Date * MsPerDay + double(Ms)) / MsPerDay;
}

QString SecondsToTimeText(double Seconds) {
    constexpr std::int64_t MsPerDay = 86400000;
    const double Value = AddMilliseconds(0, RoundHalfEven(Seconds * 1000.0));
    // The time of day of the date-time value, in whole milliseconds.
    const std::int64_t Ms = RoundHalfEven(std::abs(Value) * double(MsPerDay)) % MsPerDay;
    // The sign and whole days are dropped: 3725.5 seconds reads 1:02:05:500, 90000 seconds reads
    // 1:00:00:000, and -1.5 seconds reads 0:00:01:500.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(Ms / 3600000)
        .arg(Ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(Ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(Ms % 1000, 3, 10, QLatin1Char('0'));
}

// nearbyint rounds in the default mode, to nearest with ties to even. A
// value no 64-bit integer can hold (or no number at all) has no rounding.
std::int64_t RoundHalfEven(double Value) {
    // The test is written negated so that NaN, which fails every comparison, raises along with
    // infinities and magnitudes near 2^63 and beyond. Otherwise 2.5 gives 2 and 3.5 gives 4.
    if (!(std::abs(Value) < 9.2e18))
        throw EInvalidOp();
    return std::int64_t(std::nearbyint(Value));
}

double RoundToDecimals(double Value, int Decimals) {
    const double Unit = std::pow(10.0, -Decimals);
    // Negative Decimals round to tens and above: 25 with Decimals -1 becomes 2.5 units of 10,
    // rounds to 2, and comes back as 20.
    return double(RoundHalfEven(Value / Unit)) * Unit;
}
