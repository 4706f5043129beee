#include "core/errors.h"

#include <cmath>

KadrelError::KadrelError(const QString& message)
    : std::runtime_error(message.toStdString()), Message(message) {}

QString QuotedInput(const QString& Text) {
    // A message quotes a short text whole; of a long one (a 50 MB line of a
    // damaged file) only its start, so the box stays readable and quick.
    constexpr qsizetype Longest = 64;
    return Text.size() <= Longest ? Text : Text.left(Longest) + QStringLiteral("...");
}

EConvertError::EConvertError(const QString& text)
    : KadrelError(QStringLiteral("'%1' is not a valid integer value").arg(QuotedInput(text))) {}

EZeroDivide::EZeroDivide() : KadrelError(QStringLiteral("Floating point division by zero")) {}

EInvalidOp::EInvalidOp() : KadrelError(QStringLiteral("Invalid floating point operation")) {}

double Divide(double Dividend, double Divisor) {
    if (Divisor == 0.0) {
        if (Dividend == 0.0 || std::isnan(Dividend))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    const double Result = Dividend / Divisor;
    if (std::isnan(Result))
        throw EInvalidOp();
    return Result;
}
