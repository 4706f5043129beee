#pragma once

#include "cli/usage.h"
#include "core/fraction.h"

#include <QCommandLineParser>
#include <QSize>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Reading a command's arguments. Text is checked and turned into numbers
// here, at the command line's edge; wrong usage raises UsageError, which
// ends the program with status 2.

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& Message);
    const QString& message() const { return Text; }

private:
    QString Text;
};

// A command's arguments parsed against its usage: its options and exactly as
// many positional arguments as it names.
class CommandArguments {
public:
    // Arguments without the program and command names. Raises UsageError.
    CommandArguments(const CommandUsage& Usage, const QStringList& Arguments);

    const CommandUsage& usage() const { return Usage; }
    bool helpWanted() const { return Parser.isSet(QStringLiteral("help")); }
    QString positional(int Index) const { return Parser.positionalArguments().value(Index); }
    bool isSet(const QString& Option) const { return Parser.isSet(Option); }
    QString value(const QString& Option) const { return Parser.value(Option); }
    // The value of an option the command cannot do without.
    QString required(const QString& Option) const;
    // Raises UsageError when both options are given.
    void exclusive(const QString& One, const QString& Other) const;

private:
    const CommandUsage& Usage;
    QCommandLineParser Parser;
};

// A whole number of at least Min, in decimal digits; What names it in the
// message ("--title", "N").
int ParseWholeNumber(const QString& Text, const QString& What, int Min);
// A number greater than 0 with "." as the decimal point ("700", "4480.5").
double ParsePositiveNumber(const QString& Text, const QString& What);
// "640x352" as a width and height of at least 1 each.
QSize ParseSize(const QString& Text, const QString& What);
// "1:30:00" as the five digits the running-time field holds ("13000"): one
// hour digit, minutes and seconds of two digits each.
QString ParseDuration(const QString& Text);
// A frame rate: "25", "29.97" (as written) or "30000/1001" (exactly).
Fraction ParseFrameRate(const QString& Text);
// One of Choices, for an option that names a choice.
QString ParseChoice(const QString& Text, const QString& What, const QStringList& Choices);
