/*
 * Checks the text and number helpers: recognising and parsing integers with $ and 0x hex prefixes,
 * reading floats with a point whatever the locale, writing fixed decimals, showing seconds as time
 * text, and rounding ties to even. Most tests run a table of cases through one helper and print
 * the input that failed. The float-reading test changes the process-wide default locale and sets
 * the C locale again at its end, so later tests see the usual default.
 */
#include "core/errors.h"
#include "core/std_func.h"
#include "qt_printers.h"

#include <QLocale>

#include <cmath>

#include <gtest/gtest.h>

TEST(IsInteger, AcceptsWhatTheIntegerParserConsumesWhole) {
    // Leading blanks pass but trailing ones fail, $, 0x and X mark hex, and the range is that of a
    // 32-bit int: 2147483648 fails while -2147483648 passes.
    const struct {
        const char* Text;
        bool Expected;
    } Cases[] = {
        {"720", true},         {" 720", true},         {"720 ", false},      {"", false},
        {"   ", false},        {"-", false},           {"n/a", false},       {"-5", true},
        {"+5", true},          {"$2D0", true},         {"0x10", true},       {"X1f", true},
        {"-$10", true},        {"1.5", false},         {"2147483647", true}, {"2147483648", false},
        {"-2147483648", true}, {"-2147483649", false}, {"0x", false},        {"12abc", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(IsInteger(QString::fromLatin1(Case.Text)), Case.Expected) << Case.Text;
}

TEST(StrToInt, ReadsHexadecimalAndReportsTheOffendingText) {
    EXPECT_EQ(StrToInt(QStringLiteral("$2D0")), 720);
    EXPECT_EQ(StrToInt(QStringLiteral("-$10")), -16);
    try {
        StrToInt(QStringLiteral("12.5"));
        FAIL() << "no error";
    } catch (const EConvertError& Error) {
        // The message quotes the text as given, so the user sees which value failed.
        EXPECT_EQ(Error.message(), QStringLiteral("'12.5' is not a valid integer value"));
    }
}

TEST(TextToFloat, ReadsTheLeadingNumberWithAPointWhateverTheLocale) {
    // German writes a comma as its decimal separator, so under this default "1.78" still being
    // read as 1.78 shows the point is fixed.
    QLocale::setDefault(QLocale(QLocale::German));
    // Reading stops at the first character that cannot continue a number: "2.35abc" gives 2.35,
    // "1e" gives 1, and text with no number gives 0.
    const struct {
        const char* Text;
        double Expected;
    } Cases[] = {
        {"1.78", 1.78},    {"", 0},   {" -2.5", -2.5}, {"16", 16}, {"1e3", 1000},
        {"2.35abc", 2.35}, {"1e", 1}, {".5", 0.5},     {"abc", 0}, {"+7.", 7},
    };
    for (const auto& Case : Cases)
        EXPECT_DOUBLE_EQ(TextToFloat(QString::fromLatin1(Case.Text)), Case.Expected) << Case.Text;
    QLocale::setDefault(QLocale::c());
}

TEST(FloatToText, WritesFixedDecimalsAndDropsThemForWholeNumbers) {
    // A fractional value keeps all its digits, so -0.5 at 2 gives -0.50, while whole values like
    // 1024.0 drop them.
    const struct {
        double Value;
        int Digits;
        const char* Expected;
    } Cases[] = {
        {16.0, 2, "16"},     {1.77778, 2, "1.78"}, {2.35, 3, "2.350"},
        {-0.5, 2, "-0.50"},  {0.0, 2, "0"},        {1.7777777777777777, 3, "1.778"},
        {1024.0, 3, "1024"}, {-1.25, 2, "-1.25"},  {0.21757, 3, "0.218"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FloatToText(Case.Value, Case.Digits), QLatin1String(Case.Expected)) << Case.Value;
}

TEST(SecondsToTimeText, RoundsToWholeMillisecondsAndShowsTheHourOfTheDay) {
    const struct {
        double Seconds;
        const char* Expected;
    } Cases[] = {
        {0, "0:00:00:000"},
        {59.9996, "0:01:00:000"},
        {5405.123, "1:30:05:123"},
        {3.96, "0:00:03:960"},
        {99.0 / (30000.0 / 1001.0), "0:00:03:303"},
        {86400 + 61.5, "0:01:01:500"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(SecondsToTimeText(Case.Seconds), QLatin1String(Case.Expected)) << Case.Seconds;
}

TEST(Rounding, SendsTiesToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_DOUBLE_EQ(RoundToDecimals(29.97003, 3), 29.97);
    // A value too large for an integer, or NaN, raises EInvalidOp rather than giving a number.
    EXPECT_THROW(RoundHalfEven(1e300), EInvalidOp);
    EXPECT_THROW(RoundHalfEven(std::nan("")), EInvalidOp);
    EXPECT_TRUE(IsWholeNumber(-3.0));
    EXPECT_FALSE(IsWholeNumber(2.0000001));
    // Times here are in days: 43200000 ms is half a day, so 0.5 becomes 1.0.
    EXPECT_DOUBLE_EQ(AddMilliseconds(0.5, 43200000), 1.0);
}
