#include "crop/autocrop.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <vector>

namespace {

// A 24-bit picture whose rows each hold Width distinct colours: no row is a
// border row.
QImage Content(int Width, int Height) {
    QImage Picture(Width, Height, QImage::Format_RGB888);
    for (int y = 0; y < Height; ++y) {
        uchar* Line = Picture.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            Line[3 * x] = uchar(x);
            Line[3 * x + 1] = uchar(x >> 8);
            Line[3 * x + 2] = uchar(y);
        }
    }
    return Picture;
}

// Paints Count rows from row First in one colour.
void Bar(QImage& Picture, int First, int Count, QColor Colour) {
    for (int y = First; y < First + Count; ++y)
        for (int x = 0; x < Picture.width(); ++x)
            Picture.setPixelColor(x, y, Colour);
}

// Paints Count rows from row First with Colours distinct dark colours,
// scattered over each row, the last new colour at the row's last pixel.
void NoisyBar(QImage& Picture, int First, int Count, int Colours) {
    for (int y = First; y < First + Count; ++y)
        for (int x = 0; x < Picture.width(); ++x) {
            const int Last = Picture.width() - 1;
            const int Index = x == Last ? Colours - 1 : (x * 13 + y) % (Colours - 1);
            Picture.setPixel(x, y, qRgb(Index, 0, Index / 2));
        }
}

AutoCropMargins Margins(const QImage& Picture) {
    return AutoCrop(Picture);
}

struct BarCase {
    const char* Name;
    int Width, Height;
    int TopRows, BottomRows;
    QColor Colour;
    int Top, Bottom;
};

class UniformBars : public testing::TestWithParam<BarCase> {};

TEST_P(UniformBars, GiveTheirHeights) {
    const BarCase& C = GetParam();
    QImage Picture = Content(C.Width, C.Height);
    Bar(Picture, 0, C.TopRows, C.Colour);
    Bar(Picture, C.Height - C.BottomRows, C.BottomRows, C.Colour);
    const AutoCropMargins Found = Margins(Picture);
    EXPECT_EQ(Found.Top, C.Top);
    EXPECT_EQ(Found.Bottom, C.Bottom);
}

const QColor Black(0, 0, 0), Grey(128, 128, 128), Blue(16, 40, 200);

INSTANTIATE_TEST_SUITE_P(
    Autocrop, UniformBars,
    testing::Values(BarCase{"Letterbox", 720, 576, 72, 72, Black, 72, 72},
                    BarCase{"OneRowIsNoBar", 720, 576, 1, 0, Black, 0, 0},
                    BarCase{"OneRowAtTheBottom", 720, 576, 0, 1, Black, 0, 0},
                    BarCase{"TwoRows", 720, 576, 2, 2, Black, 2, 2},
                    BarCase{"NoBars", 720, 576, 0, 0, Black, 0, 0},
                    BarCase{"AllBlack", 720, 576, 576, 0, Black, 192, 191},
                    BarCase{"BarsTallerThanAThird", 720, 576, 250, 250, Black, 192, 191},
                    BarCase{"GreyBars", 720, 480, 40, 30, Grey, 40, 30},
                    BarCase{"BlueBars", 1920, 1080, 140, 138, Blue, 140, 138},
                    BarCase{"OddWidthRowPadding", 721, 300, 13, 17, Black, 13, 17},
                    BarCase{"Width20", 20, 30, 30, 0, Black, 10, 9},
                    BarCase{"Width19", 19, 30, 30, 0, Black, 0, 0},
                    BarCase{"Width10", 10, 30, 30, 0, Black, 0, 0},
                    BarCase{"Width9", 9, 30, 30, 0, Black, 0, 0}),
    [](const testing::TestParamInfo<BarCase>& Info) { return std::string(Info.param.Name); });

// Limit = Width div 10: a row of 720 pixels with 71 colours is a border row,
// one with 72 is not, even when the 72nd colour shows only at its last pixel.
TEST(Autocrop, NoisyBarIsFoundBelowTheLimitOnly) {
    QImage Under = Content(720, 576);
    NoisyBar(Under, 0, 50, 71);
    NoisyBar(Under, 576 - 20, 20, 71);
    EXPECT_EQ(Margins(Under).Top, 50);
    EXPECT_EQ(Margins(Under).Bottom, 20);

    QImage AtLimit = Content(720, 576);
    NoisyBar(AtLimit, 0, 50, 72);
    NoisyBar(AtLimit, 576 - 20, 20, 72);
    EXPECT_EQ(Margins(AtLimit).Top, 0);
    EXPECT_EQ(Margins(AtLimit).Bottom, 0);

    // Every row is counted afresh: a row whose 72 colours include the 71 of
    // the rows above it still ends the bar.
    QImage Followed = Content(720, 576);
    NoisyBar(Followed, 0, 10, 71);
    NoisyBar(Followed, 10, 5, 72);
    EXPECT_EQ(Margins(Followed).Top, 10);
}

// The walk ends at the first row that is not a border row, even when bar rows
// follow it.
TEST(Autocrop, StopsAtTheFirstPictureRow) {
    QImage Picture = Content(720, 576);
    Bar(Picture, 0, 10, Black);
    Bar(Picture, 11, 30, Black);
    EXPECT_EQ(Margins(Picture).Top, 10);
}

TEST(DetectBorder, NeverExaminesTheEndRow) {
    QImage Picture(100, 10, QImage::Format_RGB888);
    Picture.fill(Qt::black);
    EXPECT_EQ(DetectBorder(Picture, 0, 5), 5);
    EXPECT_EQ(DetectBorder(Picture, 9, 5), 4);
    EXPECT_EQ(DetectBorder(Picture, 3, 3), 0);
    EXPECT_EQ(DetectBorder(Picture, 0, 2), 2);
    EXPECT_EQ(DetectBorder(Picture, 0, 1), 0); // one row examined: 1 becomes 0
}

TEST(DetectBorder, StopsAtThePictureEdge) {
    QImage Picture(100, 10, QImage::Format_RGB888);
    Picture.fill(Qt::black);
    EXPECT_EQ(DetectBorder(Picture, 4, 50), 6);
    EXPECT_EQ(DetectBorder(Picture, 4, -50), 5);
    EXPECT_EQ(DetectBorder(Picture, -1, 5), 0);
    EXPECT_EQ(DetectBorder(Picture, 10, 0), 0);
}

TEST(Autocrop, TinyAndEmptyPicturesGiveZero) {
    const std::vector<QImage> Pictures = {
        QImage(), QImage(1, 1, QImage::Format_RGB888), QImage(720, 0, QImage::Format_RGB888),
        QImage(720, 1, QImage::Format_RGB888), QImage(720, 2, QImage::Format_RGB888)};
    for (QImage Picture : Pictures) {
        Picture.fill(Qt::black);
        const AutoCropMargins Found = Margins(Picture);
        EXPECT_EQ(Found.Top, 0) << Picture.width() << " x " << Picture.height();
        EXPECT_EQ(Found.Bottom, 0) << Picture.width() << " x " << Picture.height();
    }
}

// Other pixel formats are compared on their 24-bit RGB colours.
TEST(Autocrop, ReadsOtherFormatsAsRgb) {
    QImage Picture = Content(720, 576);
    Bar(Picture, 0, 72, Black);
    Bar(Picture, 576 - 60, 60, Grey);
    for (QImage::Format Format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_BGR888}) {
        const AutoCropMargins Found = Margins(Picture.convertToFormat(Format));
        EXPECT_EQ(Found.Top, 72) << Format;
        EXPECT_EQ(Found.Bottom, 60) << Format;
        EXPECT_EQ(DetectBorder(Picture.convertToFormat(Format), 0, 100), 72) << Format;
    }
}

// The start picture's gradient gives every row far more shades than the
// limit of 24, so Autocrop finds no bar on it.
TEST(Autocrop, PlaceholderHasNoBars) {
    const QImage Placeholder(QStringLiteral(":/images/placeholder.png"));
    ASSERT_EQ(Placeholder.size(), QSize(240, 180));
    EXPECT_FALSE(Placeholder.hasAlphaChannel());
    const AutoCropMargins Found = Margins(Placeholder);
    EXPECT_EQ(Found.Top, 0);
    EXPECT_EQ(Found.Bottom, 0);
}

} // namespace
