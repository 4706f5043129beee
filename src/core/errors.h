#pragma once

#include <QString>

#include <stdexcept>

// The error every failing operation raises. It carries the message the user
// sees in the standard error box; handlers catch it in their guard.
class KadrelError : public std::runtime_error {
public:
    explicit KadrelError(const QString& message);
    const QString& message() const { return Message; }

private:
    QString Message;
};

// Text as a message quotes it: whole when short, else its start and "...".
QString QuotedInput(const QString& Text);

// A text that the strict integer conversion cannot take.
class EConvertError : public KadrelError {
public:
    explicit EConvertError(const QString& text);
};

// A finite number divided by zero.
class EZeroDivide : public KadrelError {
public:
    EZeroDivide();
};

// Zero divided by zero, or another operation without a defined result.
class EInvalidOp : public KadrelError {
public:
    EInvalidOp();
};

// A file that cannot be read or written.
class EInOutError : public KadrelError {
public:
    using KadrelError::KadrelError;
};

// Floating-point division that raises instead of yielding an infinity or NaN.
double Divide(double Dividend, double Divisor);
