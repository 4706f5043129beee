/*
 * Tests two crop-display helpers on plain pictures. ZoomDisplaySize turns a picture's width,
 * height and requested divisor into the size it is shown at and the divisor actually used.
 * PaintCropMargins paints the margin columns and rows of a picture red in place. The zoom cases
 * form one named parameter table covering half size, whole size, enlargement of small pictures,
 * the cap at LargestDisplaySide and pictures with no area. The paint tests fill grey RGB888
 * pictures and read back which whole columns or rows turned red.
 */
#include "crop/crop_display.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// One zoom expectation; Used can differ from Divisor, because halving is dropped whenever the
// halved picture would be narrower than 240 or lower than 180.
struct ZoomCase {
    const char* Name;
    int Width, Height, Divisor;
    QSize Display;
    int Used; // the divisor actually used
};

class ZoomDisplaySizeOf : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomDisplaySizeOf, FollowsTheLayoutRules) {
    const ZoomCase& C = GetParam();
    const ZoomLayout Layout = ZoomDisplaySize(C.Width, C.Height, C.Divisor);
    EXPECT_EQ(Layout.Display.width(), C.Display.width());
    EXPECT_EQ(Layout.Display.height(), C.Display.height());
    EXPECT_EQ(Layout.Divisor, C.Used);
}

INSTANTIATE_TEST_SUITE_P(
    Crop, ZoomDisplaySizeOf,
    testing::Values(ZoomCase{"PalHalf", 720, 576, 2, {360, 288}, 2},
                    ZoomCase{"PalFull", 720, 576, 1, {720, 576}, 1},
                    ZoomCase{"HdHalf", 1920, 1080, 2, {960, 540}, 2},
                    // Half of 352 x 288 would be smaller than 240 x 180: shown whole.
                    ZoomCase{"CifHalfShownWhole", 352, 288, 2, {352, 288}, 1},
                    ZoomCase{"ExactlyTheMinimumAtHalf", 480, 360, 2, {240, 180}, 2},
                    ZoomCase{"OnePixelNarrowAtHalf", 479, 360, 2, {479, 360}, 1},
                    ZoomCase{"OnePixelLowAtHalf", 480, 359, 2, {480, 359}, 1},
                    ZoomCase{"Placeholder", 240, 180, 1, {240, 180}, 1},
                    ZoomCase{"PlaceholderAtHalf", 240, 180, 2, {240, 180}, 1},
                    // Smaller than 240 x 180: scaled up keeping the proportions.
                    ZoomCase{"Wide200x100", 200, 100, 1, {360, 180}, 1},
                    ZoomCase{"Wide200x100AtHalf", 200, 100, 2, {360, 180}, 1},
                    ZoomCase{"Wide300x100", 300, 100, 1, {540, 180}, 1},
                    ZoomCase{"Tall100x200", 100, 200, 1, {240, 480}, 1},
                    ZoomCase{"Qcif", 176, 144, 2, {240, 196}, 1},
                    ZoomCase{"OnePixel", 1, 1, 1, {240, 240}, 1},
                    ZoomCase{"OneRow", 1000, 1, 2, {180000, 180}, 1},
                    ZoomCase{"OneColumn", 1, 1000, 1, {240, 240000}, 1},
                    // Scaled up beyond what a widget can be: cut at the largest side.
                    ZoomCase{"EndlessColumn", 1, 20000000, 1, {240, LargestDisplaySide}, 1},
                    ZoomCase{"EndlessRow", 20000000, 1, 2, {LargestDisplaySide, 180}, 1},
                    // No picture: the designed size, never a division by zero.
                    ZoomCase{"Empty", 0, 0, 1, {240, 180}, 1},
                    ZoomCase{"ZeroWidth", 0, 576, 2, {240, 180}, 1},
                    ZoomCase{"ZeroHeight", 720, 0, 2, {240, 180}, 1},
                    ZoomCase{"Negative", -720, -576, 2, {240, 180}, 1}),
    [](const testing::TestParamInfo<ZoomCase>& Info) { return std::string(Info.param.Name); });

// Grey differs from Red in every channel, so a pixel left unpainted never passes as painted.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Grey = qRgb(90, 100, 110);

// RGB888 is the same format the tests later check PaintCropMargins keeps.
QImage Plain(int Width, int Height) {
    QImage Picture(Width, Height, QImage::Format_RGB888);
    Picture.fill(QColor(Grey));
    return Picture;
}

// For each column (or row) whether every pixel of it is red; fails the test
// for a column that is only partly red.
std::vector<bool> RedLines(const QImage& Picture, bool Columns) {
    // For columns a line runs down the picture, so there are width lines, each of height pixels;
    // for rows the two are swapped.
    const int Lines = Columns ? Picture.width() : Picture.height();
    const int Length = Columns ? Picture.height() : Picture.width();
    std::vector<bool> Result;
    for (int L = 0; L < Lines; ++L) {
        int RedPixels = 0;
        for (int I = 0; I < Length; ++I)
            RedPixels += Picture.pixel(Columns ? L : I, Columns ? I : L) == Red;
        EXPECT_TRUE(RedPixels == 0 || RedPixels == Length) << "line " << L << " partly red";
        Result.push_back(RedPixels == Length);
    }
    return Result;
}

std::vector<bool> Expected(int Lines, int Before, int After) {
    std::vector<bool> Result(size_t(Lines), false);
    for (int L = 0; L < Lines; ++L)
        Result[size_t(L)] = L < Before || L >= Lines - After;
    return Result;
}

// The margins are given as left, right, top, bottom, so {8, 8, 0, 0} paints eight columns on each
// side and no rows.
TEST(PaintCropMargins, PaintsWholeColumnsInSourcePixels) {
    QImage Picture = Plain(720, 576);
    PaintCropMargins(Picture, {8, 8, 0, 0});
    EXPECT_EQ(RedLines(Picture, true), Expected(720, 8, 8)); // 0..7 and 712..719
    EXPECT_EQ(Picture.pixel(8, 300), Grey);
    EXPECT_EQ(Picture.pixel(711, 300), Grey);
    EXPECT_EQ(Picture.format(), QImage::Format_RGB888);
    EXPECT_EQ(Picture.size(), QSize(720, 576));
}

TEST(PaintCropMargins, PaintsWholeRowsAndEachMarginOnItsOwn) {
    QImage Picture = Plain(720, 576);
    PaintCropMargins(Picture, {0, 0, 72, 3});
    EXPECT_EQ(RedLines(Picture, false), Expected(576, 72, 3));

    // On 101 x 51 with left 1, right 4, top 2 and bottom 5, the grey core is x 1..96 and y 2..45.
    // The probes at x 0 and 97 and y 1 and 46 fall just outside it.
    QImage Uneven = Plain(101, 51);
    PaintCropMargins(Uneven, {1, 4, 2, 5});
    for (int Y = 2; Y < 51 - 5; ++Y)
        for (int X = 1; X < 101 - 4; ++X)
            ASSERT_EQ(Uneven.pixel(X, Y), Grey) << X << "," << Y;
    EXPECT_EQ(Uneven.pixel(0, 25), Red);
    EXPECT_EQ(Uneven.pixel(97, 25), Red);
    EXPECT_EQ(Uneven.pixel(50, 1), Red);
    EXPECT_EQ(Uneven.pixel(50, 46), Red);
}

// Both a default CropMargins and negative values must leave the picture equal to a fresh plain
// one.
TEST(PaintCropMargins, MarginsOfZeroOrLessPaintNothing) {
    for (const CropMargins& Margins : {CropMargins{}, CropMargins{-3, -1, -5, 0}}) {
        QImage Picture = Plain(64, 48);
        PaintCropMargins(Picture, Margins);
        EXPECT_EQ(Picture, Plain(64, 48));
    }
}

// Each margin alone, even when all four are INT_MAX, must turn every column fully red. Checking
// columns is enough, because RedLines also fails the test on any partly red column.
TEST(PaintCropMargins, MarginsLargerThanThePicturePaintItAll) {
    for (const CropMargins& Margins :
         {CropMargins{1000, 0, 0, 0}, CropMargins{0, 1000, 0, 0}, CropMargins{0, 0, 1000, 0},
          CropMargins{0, 0, 0, 1000}, CropMargins{INT_MAX, INT_MAX, INT_MAX, INT_MAX}}) {
        QImage Picture = Plain(64, 48);
        PaintCropMargins(Picture, Margins);
        EXPECT_EQ(RedLines(Picture, true), Expected(64, 64, 0));
    }
}

// A margin of one covers the whole 1 x 1 picture, and a null QImage must stay null rather than be
// given a size.
TEST(PaintCropMargins, TinyAndEmptyPicturesAreNoProblem) {
    QImage One = Plain(1, 1);
    PaintCropMargins(One, {1, 0, 0, 0});
    EXPECT_EQ(One.pixel(0, 0), Red);
    QImage Empty;
    PaintCropMargins(Empty, {8, 8, 8, 8});
    EXPECT_TRUE(Empty.isNull());
}

} // namespace
