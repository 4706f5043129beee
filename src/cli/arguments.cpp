/*
 * Checks a command's arguments against its CommandUsage with Qt's command-line parser and turns
 * every refusal into a UsageError whose message quotes the offending text. The free functions each
 * check one option value and return it in the form the calculator uses.
 */
#include "cli/arguments.h"

#include "core/errors.h"
#include "core/fraction.h"

#include <QRegularExpression>

namespace {

// Quoted in a message, cut short: an argument can be as long as the system
// lets a command line be.
QString Quoted(const QString& Text) {
    // A 50-character argument shows as its first 40 characters followed by "..." inside the
    // quotes.
    return QLatin1Char('"') + (Text.size() > 40 ? Text.left(40) + QStringLiteral("...") : Text) +
           QLatin1Char('"');
}

// This gives messages such as: --fps "abc" is not a frame rate such as 25, 29.97 or 30000/1001.
UsageError Refused(const QString& What, const QString& Text, const QString& Wanted) {
    return UsageError(QStringLiteral("%1 %2 is not %3").arg(What, Quoted(Text), Wanted));
}

} // namespace

UsageError::UsageError(const QString& Message)
    : std::runtime_error(Message.toStdString()), Text(Message) {}

CommandArguments::CommandArguments(const CommandUsage& Given, const QStringList& Arguments)
    : Usage(Given) {
    // Every command accepts its own options plus the first of the common ones, and no others.
    for (const OptionUsage& Option : Usage.Options + CommonOptions().first(1))
        Parser.addOption(QCommandLineOption(Option.Names, Option.Description, Option.Value));
    // The parser takes the program's name first.
    if (!Parser.parse(QStringList{QStringLiteral("kadrel")} + Arguments))
        throw UsageError(Parser.errorText());
    // A help request skips the count checks, so it succeeds even when arguments are missing.
    if (helpWanted())
        return;
    const qsizetype Count = Parser.positionalArguments().size();
    const qsizetype Wanted = Usage.Arguments.size();
    // Only the first missing argument is named: with two expected and one given, the message names
    // the second.
    if (Count < Wanted)
        throw UsageError(QStringLiteral("%1 is missing").arg(Usage.Arguments[Count].Name));
    if (Count > Wanted)
        throw UsageError(QStringLiteral("Unexpected argument %1")
                             .arg(Quoted(Parser.positionalArguments()[Wanted])));
}

QString CommandArguments::required(const QString& Option) const {
    if (!Parser.isSet(Option))
        throw UsageError(QStringLiteral("--%1 is missing").arg(Option));
    return Parser.value(Option);
}

void CommandArguments::exclusive(const QString& One, const QString& Other) const {
    if (Parser.isSet(One) && Parser.isSet(Other))
        throw UsageError(QStringLiteral("--%1 and --%2 cannot be given together").arg(One, Other));
}

// At most nine digits keep toInt within int range, since 999999999 is below 2147483647. No sign is
// accepted, so negatives are refused, while leading zeros pass ("007" gives 7). The message names
// the lower bound only when it is above 0.
int ParseWholeNumber(const QString& Text, const QString& What, int Min) {
    static const QRegularExpression Digits(QStringLiteral("^\\d{1,9}$"));
    if (!Digits.match(Text).hasMatch() || Text.toInt() < Min)
        throw Refused(What, Text,
                      Min > 0 ? QStringLiteral("a whole number from %1").arg(Min)
                              : QStringLiteral("a whole number"));
    return Text.toInt();
}

double ParsePositiveNumber(const QString& Text, const QString& What) {
    // Up to twelve whole digits with an optional fraction are accepted, including "5." and ".5",
    // but no sign or exponent. The test after the pattern refuses zero in any spelling, such as
    // "0.00".
    static const QRegularExpression Number(QStringLiteral("^(\\d{1,12}(\\.\\d*)?|\\.\\d+)$"));
    if (!Number.match(Text).hasMatch() || !(Text.toDouble() > 0))
        throw Refused(What, Text, QStringLiteral("a number greater than 0"));
    return Text.toDouble();
}

QSize ParseSize(const QString& Text, const QString& What) {
    static const QRegularExpression Pair(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch Match = Pair.match(Text);
    const QSize Size =
        Match.hasMatch() ? QSize(Match.captured(1).toInt(), Match.captured(2).toInt()) : QSize();
    // No match leaves QSize() with negative sides, so one test refuses both a bad pattern and a
    // zero side such as "0x352".
    if (Size.width() < 1 || Size.height() < 1)
        throw Refused(What, Text, QStringLiteral("a width and height such as 640x352"));
    return Size;
}

QString ParseDuration(const QString& Text) {
    static const QRegularExpression Clock(QStringLiteral("^(\\d):(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch Match = Clock.match(Text);
    if (!Match.hasMatch())
        throw Refused(QStringLiteral("--duration"), Text,
                      QStringLiteral("a running time H:MM:SS of at most 9:99:99"));
    // Minutes and seconds are not limited to 59. The result is the five digits that
    // GetDurationSeconds weighs, so "1:30:00" gives "13000", which is 5400 s.
    return Match.captured(1) + Match.captured(2) + Match.captured(3);
}

Fraction ParseFrameRate(const QString& Text) {
    try {
        // A decimal rate counts as written, as the main window's list holds
        // it ("29.97"); a fraction exactly.
        return ParseFraction(Text);
    } catch (const KadrelError&) {
        // The parser's own error is replaced by a usage message that names the option.
        throw Refused(QStringLiteral("--fps"), Text,
                      QStringLiteral("a frame rate such as 25, 29.97 or 30000/1001"));
    }
}

QString ParseChoice(const QString& Text, const QString& What, const QStringList& Choices) {
    // The match is exact and case-sensitive.
    if (!Choices.contains(Text))
        throw Refused(What, Text, QStringLiteral("one of ") + Choices.join(QStringLiteral(", ")));
    return Text;
}
