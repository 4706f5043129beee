#include "video/mpeg2_gop_clock.h"

#include <gtest/gtest.h>

namespace {

// A GOP of I B B P B B P in coded order (temporal references 2 0 1 5 3 4 8 ... of an open
// GOP), with the given stamps (-1 for none) as frame indices, every picture a frame.
std::vector<GopPicture> OpenGop(std::vector<int64_t> Stamps) {
    const int References[] = {2, 0, 1, 5, 3, 4, 8, 6, 7, 11, 9, 10};
    std::vector<GopPicture> Gop;
    for (size_t I = 0; I < Stamps.size(); ++I) {
        GopPicture P;
        P.TemporalReference = References[I];
        P.GopHeader = I == 0;
        P.Bare = I != 0;
        P.Stamped = Stamps[I] >= 0;
        P.StampField = P.Stamped ? 2 * Stamps[I] : 0;
        Gop.push_back(P);
    }
    return Gop;
}

// The frame index of temporal reference 0 (the second picture in coded order) after placing.
int64_t BaseFrame(GopClock& Clock, const std::vector<GopPicture>& Gop) {
    std::vector<int64_t> Fields;
    if (!Clock.Place(Gop, Fields))
        return -1;
    EXPECT_EQ(Fields.size(), Gop.size());
    for (size_t I = 0; I < Gop.size(); ++I)
        EXPECT_EQ(Fields[I], Fields[1] + 2 * Gop[I].TemporalReference);
    return Fields[1] / 2;
}

} // namespace

TEST(GopClock, BareStampsPlaceTheGop) {
    GopClock Clock;
    EXPECT_EQ(BaseFrame(Clock, OpenGop({-1, -1, 101, -1, -1, -1, -1, -1, -1, -1, -1, -1})), 100);
}

TEST(GopClock, ABareStampOutvotesTheHeadedPicturesStamp) {
    // The I-picture's stamp is the next picture's (a packet boundary inside its headers).
    GopClock Clock;
    EXPECT_EQ(BaseFrame(Clock, OpenGop({105, -1, 101, -1, -1, -1})), 100);
}

TEST(GopClock, CountsOnFromTheGopBeforeWhenNoBareStamp) {
    GopClock Clock;
    EXPECT_EQ(BaseFrame(Clock, OpenGop({-1, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1})), 12);
    // The next GOP's I-picture carries a stamp three frames late; counting wins over it.
    EXPECT_EQ(BaseFrame(Clock, OpenGop({29, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1})), 24);
}

TEST(GopClock, AHeadedStampIsTheLastResortAndNothingIsNothing) {
    GopClock Clock;
    EXPECT_EQ(BaseFrame(Clock, OpenGop({50, -1, -1})), 48);
    Clock.Reset();
    EXPECT_EQ(BaseFrame(Clock, OpenGop({-1, -1, -1})), -1);
    std::vector<int64_t> Fields;
    EXPECT_FALSE(Clock.Place({}, Fields));
}

TEST(GopClock, ATimeStampJumpIsFollowed) {
    GopClock Clock;
    EXPECT_EQ(BaseFrame(Clock, OpenGop({-1, 0, -1, -1, -1, -1})), 0);
    EXPECT_EQ(BaseFrame(Clock, OpenGop({-1, 5001, -1, -1, -1, -1})), 5001);
}

TEST(GopClock, RepeatedFieldsDelayThePicturesAfterThem) {
    // Soft-telecined film, I P B B in coded order (references 0 3 1 2), shown 3, 2, 3, 2
    // fields in display order; only the I-picture is stamped.
    std::vector<GopPicture> Gop(4);
    const int References[] = {0, 3, 1, 2};
    const int Fields[] = {3, 2, 2, 3};
    for (int I = 0; I < 4; ++I) {
        Gop[I].TemporalReference = References[I];
        Gop[I].Fields = Fields[I];
    }
    Gop[0].GopHeader = true;
    Gop[0].Stamped = true;
    Gop[0].StampField = 100;
    GopClock Clock;
    std::vector<int64_t> Placed;
    ASSERT_TRUE(Clock.Place(Gop, Placed));
    EXPECT_EQ(Placed, (std::vector<int64_t>{100, 108, 103, 105}));
    // The next GOP, unstamped, counts on from the 10 fields this one lasted.
    Gop[0].Stamped = false;
    ASSERT_TRUE(Clock.Place(Gop, Placed));
    EXPECT_EQ(Placed, (std::vector<int64_t>{110, 118, 113, 115}));
}

TEST(GopClock, AStreamWithoutStampsCountsFromWhereItWasStarted) {
    GopClock Clock;
    Clock.StartAt(0);
    std::vector<int64_t> Fields;
    ASSERT_TRUE(Clock.Place(OpenGop({-1, -1, -1, -1, -1, -1}), Fields));
    EXPECT_EQ(Fields, (std::vector<int64_t>{4, 0, 2, 10, 6, 8}));
    ASSERT_TRUE(Clock.Place(OpenGop({-1, -1, -1}), Fields));
    EXPECT_EQ(Fields, (std::vector<int64_t>{16, 12, 14}));
}
