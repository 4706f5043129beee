/*
 * These tests check Fraction's reduction, validity and text forms, along with three helpers built
 * on it. SampleAspectOf turns a display aspect and frame size into a pixel aspect, FrameRateOf
 * snaps a decimal rate to a standard fraction, and ParseFraction reads typed text and throws
 * KadrelError on bad input.
 */
#include "core/fraction.h"

#include "core/errors.h"
#include "core/source_info.h"

#include <gtest/gtest.h>

TEST(Fraction, KeepsItselfReducedAndWritesBothForms) {
    // The constructor divides both terms by their common factor 2, giving 30000/1001.
    const Fraction Ntsc(60000, 2002);
    EXPECT_EQ(Ntsc.num(), 30000);
    EXPECT_EQ(Ntsc.den(), 1001);
    EXPECT_EQ(Ntsc.rateText(), QStringLiteral("30000/1001"));
    // 32/18 reduces to 16/9; aspectText joins the terms with a colon, while rateText uses a slash.
    EXPECT_EQ(Fraction(32, 18).aspectText(), QStringLiteral("16:9"));
    EXPECT_EQ(Fraction(25, 1).rateText(), QStringLiteral("25/1"));
    EXPECT_FALSE(Fraction(5, 0).isValid());
    EXPECT_FALSE(Fraction(-5, 3).isValid());
    // 4·576 over 3·720 is 2304/2160, which reduces to 16/15.
    EXPECT_EQ(Fraction(4, 3) * Fraction(576, 720), Fraction(16, 15));
}

TEST(Fraction, SampleAspectOfTheDvdSizes) {
    // Here 16/9 × 576/720 = 9216/6480, which reduces to 64/45.
    EXPECT_EQ(SampleAspectOf({16, 9}, 720, 576), Fraction(64, 45));
    EXPECT_EQ(SampleAspectOf({4, 3}, 720, 480), Fraction(8, 9));
    EXPECT_EQ(SampleAspectOf({16, 9}, 1920, 1080), Fraction(1, 1));
    EXPECT_FALSE(SampleAspectOf({}, 720, 576).isValid());
}

TEST(Fraction, FrameRatesSnapToTheStandardOnes) {
    struct Case {
        double Fps;
        Fraction Rate;
    };
    // Both 29.97 and 29.97002997 land on 30000/1001, 12.5 gives 25/2, and zero or negative rates
    // give an invalid Fraction.
    for (const Case& C :
         {Case{29.97, {30000, 1001}}, Case{29.97002997, {30000, 1001}}, Case{23.976, {24000, 1001}},
          Case{59.94, {60000, 1001}}, Case{50, {50, 1}}, Case{25, {25, 1}}, Case{12.5, {25, 2}},
          Case{0, {}}, Case{-3, {}}})
        EXPECT_EQ(FrameRateOf(C.Fps), C.Rate) << C.Fps;
}

TEST(Fraction, ParsesWhatPeopleAndProgramsType) {
    EXPECT_EQ(ParseFraction(QStringLiteral("30000/1001"), true), Fraction(30000, 1001));
    EXPECT_EQ(ParseFraction(QStringLiteral("29.97"), true), Fraction(30000, 1001));
    EXPECT_EQ(ParseFraction(QStringLiteral("16:9")), Fraction(16, 9));
    // 2.35 is read as 235/100 and reduced to 47/20.
    EXPECT_EQ(ParseFraction(QStringLiteral("2.35")), Fraction(47, 20));
    EXPECT_EQ(ParseFraction(QStringLiteral(" 4x3 ")), Fraction(4, 3));
    for (const char* Bad : {"", "abc", "16:0", "0", "-4:3", "1e3", "4:3:2"})
        EXPECT_THROW(ParseFraction(QLatin1String(Bad), true), KadrelError) << Bad;
}
