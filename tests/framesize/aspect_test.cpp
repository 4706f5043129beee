/*
 * Checks the frame-size arithmetic without any window. It covers turning two texts into a ratio
 * and aligning a height to a multiple. It also covers the signed error between a size and the
 * ratio, its text and three-level grading, building the candidate rows over a width grid, and
 * dropping rows with the filters. The expected figures are consistent with error = (Y − X/Ratio) /
 * Y in per cent. For example, 720 wide at 16:9 gives an ideal height of 405. That aligns down to
 * 400 (−1.25%) or up to 416 (+2.64%).
 */
#include "core/errors.h"
#include "framesize/aspect.h"
#include "framesize/candidates.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const double SixteenNine = 16.0 / 9.0;

// A zero or empty divisor raises EZeroDivide, 0/0 raises EInvalidOp, a negative ratio raises
// KadrelError, and a zero numerator is accepted as 0.
TEST(AspectRatioOf, RaisesTheDivisionErrorsAndRejectsNegativeRatios) {
    EXPECT_DOUBLE_EQ(AspectRatioOf(QStringLiteral("2.35"), QStringLiteral("1")), 2.35);
    EXPECT_DOUBLE_EQ(AspectRatioOf(QStringLiteral("0"), QStringLiteral("9")), 0.0);
    EXPECT_THROW(AspectRatioOf(QStringLiteral("16"), QStringLiteral("0")), EZeroDivide);
    EXPECT_THROW(AspectRatioOf(QStringLiteral("16"), QStringLiteral("")), EZeroDivide);
    EXPECT_THROW(AspectRatioOf(QStringLiteral("0"), QStringLiteral("0")), EInvalidOp);
    EXPECT_THROW(AspectRatioOf(QStringLiteral("-16"), QStringLiteral("9")), KadrelError);
}

TEST(AlignToMultiple, MovesToTheNearestMultipleInTheAskedDirection) {
    // 405 goes down to 400 or up to 416. A value already on a multiple (432) stays put, 14 goes
    // down to 0, and a multiple of 1 changes nothing.
    EXPECT_EQ(AlignToMultiple(405, 16, false), 400);
    EXPECT_EQ(AlignToMultiple(405, 16, true), 416);
    EXPECT_EQ(AlignToMultiple(432, 16, true), 432);
    EXPECT_EQ(AlignToMultiple(14, 16, false), 0);
    EXPECT_EQ(AlignToMultiple(7, 1, true), 7);
}

TEST(AspectError, IsExactlyZeroWhenTheShapeRoundsToTheRatio) {
    const struct {
        double Ratio;
        int X, Y;
        const char* Shown;
    } Cases[] = {
        {SixteenNine, 720, 400, "-1.25%"},
        {SixteenNine, 720, 416, "2.64%"},
        {SixteenNine, 768, 432, "0%"},
        {SixteenNine, 640, 352, "-2.27%"},
        {SixteenNine, 640, 368, "2.17%"},
        {4.0 / 3.0, 640, 480, "0%"},
        {2.35, 32, 16, "14.89%"},
        {2.35, 32, 0, "n/a"},
        {0.0, 720, 400, "n/a"},
        {SixteenNine, 0, 400, "100%"},
    };
    // A height of 0 or a ratio of 0 shows "n/a". A width of 0 gives (400 − 0) / 400 = 100%.
    for (const auto& Case : Cases)
        EXPECT_EQ(FormatAspectError(AspectError(Case.Ratio, Case.X, Case.Y)),
                  QLatin1String(Case.Shown))
            << Case.X << "x" << Case.Y;
    EXPECT_EQ(AspectError(SixteenNine, 768, 432), 0.0);
    // 704 / (16/9) comes out at just under 396, so (400 − 396) / 400 is a hair below 1.0. It still
    // prints as "1.00%" but is graded 0.
    const double JustBelowOne = AspectError(SixteenNine, 704, 400);
    EXPECT_LT(JustBelowOne, 1.0);
    EXPECT_EQ(FormatAspectError(JustBelowOne), QStringLiteral("1.00%"));
    EXPECT_EQ(ErrorLevel(JustBelowOne), 0);
}

// Level 0 is |error| < 1, level 1 is 1 ≤ |error| < 5, and level 2 is 5 or more. NoValue also falls
// into level 2.
TEST(ErrorLevel, SplitsAtOneAndFivePerCent) {
    EXPECT_EQ(ErrorLevel(0), 0);
    EXPECT_EQ(ErrorLevel(-0.99), 0);
    EXPECT_EQ(ErrorLevel(1), 1);
    EXPECT_EQ(ErrorLevel(-4.99), 1);
    EXPECT_EQ(ErrorLevel(5), 2);
    EXPECT_EQ(ErrorLevel(NoValue), 2);
}

// The rows of one width, as "XxY" texts.
std::vector<std::pair<int, int>> RowsOfWidth(const std::vector<Candidate>& Rows, int X) {
    std::vector<std::pair<int, int>> Found;
    for (const Candidate& Row : Rows)
        if (Row.X == X)
            Found.emplace_back(Row.X, Row.Y);
    return Found;
}

using Sizes = std::vector<std::pair<int, int>>;
// Widths run from 32 to 1024 in steps of 16, and heights are aligned to 16 as the 405 → 400/416
// case shows.
const CandidateGrid Defaults{32, 1024, 16, 16};

TEST(BuildCandidates, GivesBothHeightsOrTheCloserOneInPairsMode) {
    // Without pairs mode each width lists both aligned heights, except where they coincide: 768
    // gives 432 exactly.
    const auto Both = BuildCandidates(SixteenNine, Defaults, false);
    EXPECT_EQ(RowsOfWidth(Both, 720), (Sizes{{720, 400}, {720, 416}}));
    EXPECT_EQ(RowsOfWidth(Both, 768), (Sizes{{768, 432}}));
    EXPECT_EQ(RowsOfWidth(Both, 32), (Sizes{{32, 16}, {32, 32}}));
    EXPECT_EQ(Both.front().X, 32);
    EXPECT_EQ(Both.back().X, 1024);

    const auto Pairs = BuildCandidates(SixteenNine, Defaults, true);
    // Pairs mode keeps one row per width: (1024 − 32) / 16 + 1 = 63 rows.
    EXPECT_EQ(Pairs.size(), size_t((1024 - 32) / 16 + 1)) << "one row per width";
    EXPECT_EQ(RowsOfWidth(Pairs, 720), (Sizes{{720, 400}}));
    EXPECT_EQ(RowsOfWidth(Pairs, 640), (Sizes{{640, 368}}));
    // For 704 the ideal height is 396, so 400 (about 1%) beats 384 (about −3.1%).
    EXPECT_EQ(RowsOfWidth(Pairs, 704), (Sizes{{704, 400}}));

    // Down is 0 and has no error, so Up wins; without pairs the 0 is dropped.
    const auto Wide = BuildCandidates(2.35, Defaults, true);
    EXPECT_EQ(RowsOfWidth(Wide, 32), (Sizes{{32, 16}}));
    EXPECT_EQ(RowsOfWidth(BuildCandidates(2.35, Defaults, false), 32), (Sizes{{32, 16}}));
}

TEST(BuildCandidates, FollowsTheGridAndRaisesForAZeroRatio) {
    // A reversed width range gives no rows at all rather than raising.
    EXPECT_TRUE(BuildCandidates(SixteenNine, {700, 300, 16, 16}, false).empty());
    const auto FromThreeHundred = BuildCandidates(SixteenNine, {300, 700, 16, 16}, true);
    EXPECT_EQ(FromThreeHundred.front().X, 300);
    EXPECT_EQ(FromThreeHundred[1].X, 316);
    EXPECT_THROW(BuildCandidates(0.0, Defaults, true), EZeroDivide);
}

TEST(ApplyFilters, DeletesEveryExcludedRowWithoutSkippingNeighbours) {
    auto Perfect = BuildCandidates(SixteenNine, Defaults, false);
    // The third flag keeps only the rows with an error of exactly 0.
    ApplyFilters(Perfect, {false, false, true});
    Sizes Kept;
    for (const Candidate& Row : Perfect)
        Kept.emplace_back(Row.X, Row.Y);
    EXPECT_EQ(Kept, (Sizes{{256, 144}, {512, 288}, {768, 432}, {1024, 576}}));

    auto Middle = BuildCandidates(SixteenNine, Defaults, false);
    // The second flag leaves widths from 304 to 688.
    ApplyFilters(Middle, {false, true, false});
    EXPECT_EQ(Middle.front().X, 304);
    EXPECT_EQ(Middle.back().X, 688);

    // Width 32 gives two neighbouring red rows (32x16 and 32x32): both go.
    auto Sake = BuildCandidates(SixteenNine, Defaults, false);
    // The first flag removes every level-2 row, including two that sit next to each other.
    ApplyFilters(Sake, {true, false, false});
    EXPECT_TRUE(RowsOfWidth(Sake, 32).empty());
    EXPECT_TRUE(std::none_of(Sake.begin(), Sake.end(),
                             [](const Candidate& Row) { return ErrorLevel(Row.Error) == 2; }));

    // With all three flags the rows left satisfy both conditions together.
    auto AllThree = BuildCandidates(SixteenNine, {300, 700, 4, 4}, false);
    ApplyFilters(AllThree, {true, true, true});
    for (const Candidate& Row : AllThree) {
        EXPECT_EQ(Row.Error, 0.0);
        EXPECT_TRUE(Row.X >= 300 && Row.X <= 700);
    }
    EXPECT_FALSE(AllThree.empty());
}

} // namespace
