#include "source/mpeg2_gop_clock.h"

#include <gtest/gtest.h>

namespace {

// A GOP of I B B P B B P in coded order (temporal references 2 0 1 5 3 4 8 ... of an open
// GOP), with the given stamps (-1 for none) as display indices.
std::vector<TGopPicture> OpenGop(std::vector<int64_t> Stamps) {
    const int References[] = {2, 0, 1, 5, 3, 4, 8, 6, 7, 11, 9, 10};
    std::vector<TGopPicture> Gop;
    for (size_t I = 0; I < Stamps.size(); ++I) {
        TGopPicture P;
        P.TemporalReference = References[I];
        P.GopHeader = I == 0;
        P.Bare = I != 0;
        P.Stamped = Stamps[I] >= 0;
        P.StampIndex = P.Stamped ? Stamps[I] : 0;
        Gop.push_back(P);
    }
    return Gop;
}

} // namespace

TEST(GopClock, BareStampsPlaceTheGop) {
    TGopClock Clock;
    int64_t Base = -1;
    ASSERT_TRUE(Clock.Place(OpenGop({-1, -1, 101, -1, -1, -1, -1, -1, -1, -1, -1, -1}), Base));
    EXPECT_EQ(Base, 100);
}

TEST(GopClock, ABareStampOutvotesTheHeadedPicturesStamp) {
    // The I-picture's stamp is the next picture's (a packet boundary inside its headers).
    TGopClock Clock;
    int64_t Base = -1;
    ASSERT_TRUE(Clock.Place(OpenGop({105, -1, 101, -1, -1, -1}), Base));
    EXPECT_EQ(Base, 100);
}

TEST(GopClock, CountsOnFromTheGopBeforeWhenNoBareStamp) {
    TGopClock Clock;
    int64_t Base = -1;
    ASSERT_TRUE(Clock.Place(OpenGop({-1, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}), Base));
    EXPECT_EQ(Base, 12);
    // The next GOP's I-picture carries a stamp three frames late; counting wins over it.
    ASSERT_TRUE(Clock.Place(OpenGop({29, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}), Base));
    EXPECT_EQ(Base, 24);
}

TEST(GopClock, AHeadedStampIsTheLastResortAndNothingIsNothing) {
    TGopClock Clock;
    int64_t Base = -1;
    ASSERT_TRUE(Clock.Place(OpenGop({50, -1, -1}), Base));
    EXPECT_EQ(Base, 48);
    Clock.Reset();
    EXPECT_FALSE(Clock.Place(OpenGop({-1, -1, -1}), Base));
    EXPECT_FALSE(Clock.Place({}, Base));
}

TEST(GopClock, ATimeStampJumpIsFollowed) {
    TGopClock Clock;
    int64_t Base = -1;
    ASSERT_TRUE(Clock.Place(OpenGop({-1, 0, -1, -1, -1, -1}), Base));
    ASSERT_TRUE(Clock.Place(OpenGop({-1, 5001, -1, -1, -1, -1}), Base));
    EXPECT_EQ(Base, 5001);
}
