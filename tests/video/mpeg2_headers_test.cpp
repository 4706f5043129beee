/*
 * Checks the MPEG header parsers against hand-built bytes. ParseSequenceHeader fills an
 * MpegSequenceHeader; DisplayRatioOf turns its aspect code and size into a display ratio.
 * ParsePictureStart fills a PictureStart; PictureFields turns it, with the sequence's progressive
 * flag, into a count of displayed fields. PictureCodingType reads only a packet's coding type.
 */
#include "video/mpeg2_headers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A sequence header (720 x 576, aspect code Aspect, rate code Rate) and, for MPEG-2, a
// sequence extension with the given frame-rate extension.
std::vector<uint8_t> Sequence(int Width, int Height, int Aspect, int Rate, bool Mpeg2, int ExtN = 0,
                              int ExtD = 0) {
    // Bytes 4 to 7 pack a 12-bit width, a 12-bit height, then the 4-bit aspect and rate codes; 720
    // x 576 gives 0x2D, 0x02, 0x40.
    std::vector<uint8_t> B = {0x00,
                              0x00,
                              0x01,
                              0xB3,
                              static_cast<uint8_t>(Width >> 4),
                              static_cast<uint8_t>(((Width & 0x0F) << 4) | (Height >> 8)),
                              static_cast<uint8_t>(Height & 0xFF),
                              static_cast<uint8_t>((Aspect << 4) | Rate),
                              0xFF,
                              0xFF,
                              0xE0,
                              0x18};
    if (Mpeg2) {
        // The second byte, 0x8A, has bit 3 (progressive_sequence) set; the last byte holds
        // frame_rate_extension_n from bit 5 up and frame_rate_extension_d in the low five bits.
        const std::vector<uint8_t> Ext = {
            0x00, 0x00, 0x01, 0xB5, 0x14,
            0x8A, 0x00, 0x01, 0x00, static_cast<uint8_t>((ExtN << 5) | ExtD)};
        B.insert(B.end(), Ext.begin(), Ext.end());
    }
    const std::vector<uint8_t> Gop = {0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x00};
    B.insert(B.end(), Gop.begin(), Gop.end());
    return B;
}

} // namespace

TEST(Mpeg2Headers, SequenceHeaderGivesSizeRateAndDisplayAspect) {
    // Aspect code 1 gives width over height; 2, 3 and 4 give 4:3, 16:9 and 2.21. MPEG-1 code 8 is
    // a pixel aspect, so 352 / 288 is divided by 0.9157. Codes 0 give a 0/1 rate and a ratio of 0.
    const struct {
        int Width, Height, Aspect, Rate;
        bool Mpeg2;
        int Num, Den;
        double Ratio;
    } Cases[] = {
        {720, 576, 3, 3, true, 25, 1, 16.0 / 9.0},
        {720, 480, 2, 4, true, 30000, 1001, 4.0 / 3.0},
        {352, 240, 2, 1, true, 24000, 1001, 4.0 / 3.0},
        {1920, 1080, 3, 4, true, 30000, 1001, 16.0 / 9.0},
        {640, 480, 1, 3, true, 25, 1, 640.0 / 480.0},
        {720, 576, 4, 3, true, 25, 1, 2.21},
        {352, 288, 8, 3, false, 25, 1, 352.0 / 288.0 / 0.9157},
        {720, 576, 0, 0, true, 0, 1, 0.0},
    };
    // No frame-rate extension is given, so each rate comes straight from its code: 1 is
    // 24000/1001, 3 is 25/1, 4 is 30000/1001.
    for (const auto& Case : Cases) {
        const auto Bytes = Sequence(Case.Width, Case.Height, Case.Aspect, Case.Rate, Case.Mpeg2);
        MpegSequenceHeader Header;
        ASSERT_TRUE(ParseSequenceHeader(Bytes.data(), Bytes.size(), Header));
        EXPECT_EQ(Header.Width, Case.Width);
        EXPECT_EQ(Header.Height, Case.Height);
        EXPECT_EQ(Header.RateNum, Case.Num);
        EXPECT_EQ(Header.RateDen, Case.Den);
        EXPECT_EQ(Header.Mpeg2, Case.Mpeg2);
        EXPECT_NEAR(DisplayRatioOf(Header), Case.Ratio, 1e-9) << Case.Width << "x" << Case.Height;
    }
}

TEST(Mpeg2Headers, FrameRateExtensionScalesTheRate) {
    // The rate is scaled by (n + 1) / (d + 1) and not reduced: 25 × 2 / 2 is kept as 50/2.
    const auto Bytes = Sequence(720, 576, 3, 3, true, 1, 1); // 25 * 2 / 2
    MpegSequenceHeader Header;
    ASSERT_TRUE(ParseSequenceHeader(Bytes.data(), Bytes.size(), Header));
    EXPECT_EQ(Header.RateNum, 50);
    EXPECT_EQ(Header.RateDen, 2);
}

TEST(Mpeg2Headers, NoHeaderInGarbageOrCutShort) {
    // 0xB2 starts user data, not a sequence header (0xB3).
    const std::vector<uint8_t> Garbage = {0x00, 0x00, 0x01, 0xB2, 0x41, 0x42, 0x00, 0x00};
    MpegSequenceHeader Header;
    EXPECT_FALSE(ParseSequenceHeader(Garbage.data(), Garbage.size(), Header));
    const auto Bytes = Sequence(720, 576, 3, 3, true);
    // Six bytes end inside the size fields; zero bytes hold nothing.
    EXPECT_FALSE(ParseSequenceHeader(Bytes.data(), 6, Header));
    EXPECT_FALSE(ParseSequenceHeader(Bytes.data(), 0, Header));
}

TEST(Mpeg2Headers, PictureCodingTypeOfAPacket) {
    auto Picture = [](int Type) {
        std::vector<uint8_t> B = Sequence(720, 576, 3, 3, true);
        // After the start code come a 10-bit temporal reference and the 3-bit coding type, so Type
        // << 3 in the second byte sets it (1 I, 2 P, 3 B).
        const std::vector<uint8_t> P = {
            0x00, 0x00, 0x01, 0x00, 0x00, static_cast<uint8_t>(Type << 3), 0xFF, 0xF8,
            0x00, 0x00, 0x01, 0x01, 0x12};
        B.insert(B.end(), P.begin(), P.end());
        return B;
    };
    for (int Type = 1; Type <= 3; ++Type) {
        const auto Bytes = Picture(Type);
        EXPECT_EQ(PictureCodingType(Bytes.data(), Bytes.size()), Type);
    }
    // A fragment (no start code first) and a slice before any picture header start nothing.
    const auto Bytes = Picture(1);
    // Without a start code at its first byte the packet gives 0, although a picture header lies
    // further in.
    EXPECT_EQ(PictureCodingType(Bytes.data() + 1, Bytes.size() - 1), 0);
    // A slice start code before the picture header also gives 0.
    const std::vector<uint8_t> Slice = {0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x08};
    EXPECT_EQ(PictureCodingType(Slice.data(), Slice.size()), 0);
}

TEST(Mpeg2Headers, PictureCodingExtensionGivesTheDisplayDuration) {
    // A B-picture with temporal reference 5 and a picture coding extension: structure, then
    // top_field_first and repeat_first_field.
    auto Picture = [](int Structure, bool Top, bool Repeat) {
        // 0x01 0x58 give temporal reference 5 and coding type 3; after 0xB5, 0x81 names a picture
        // coding extension, whose third byte ends in picture_structure and whose fourth holds
        // top_field_first (0x80) and repeat_first_field (0x02).
        return std::vector<uint8_t>{0x00,
                                    0x00,
                                    0x01,
                                    0x00,
                                    0x01,
                                    0x58,
                                    0xFF,
                                    0xF8,
                                    0x00,
                                    0x00,
                                    0x01,
                                    0xB5,
                                    0x81,
                                    0x1F,
                                    static_cast<uint8_t>(0xF0 | Structure),
                                    static_cast<uint8_t>((Top ? 0x80 : 0) | (Repeat ? 0x02 : 0)),
                                    0x80};
    };
    // A frame picture lasts 2 fields, 3 with a repeat in an interlaced sequence; a progressive
    // sequence's repeat makes 4, or 6 with top_field_first. A field picture (structure 1) stays at
    // 2.
    const struct {
        int Structure;
        bool Top, Repeat, ProgressiveSequence;
        int Fields;
    } Cases[] = {
        {3, false, false, false, 2}, {3, true, true, false, 3}, {3, false, true, false, 3},
        {3, false, true, true, 4},   {3, true, true, true, 6},  {1, true, true, false, 2},
    };
    for (const auto& Case : Cases) {
        const auto Bytes = Picture(Case.Structure, Case.Top, Case.Repeat);
        PictureStart Start;
        ASSERT_TRUE(ParsePictureStart(Bytes.data(), Bytes.size(), Start));
        EXPECT_EQ(Start.TemporalReference, 5);
        EXPECT_EQ(Start.CodingType, 3);
        EXPECT_EQ(Start.Structure, Case.Structure);
        EXPECT_EQ(Start.TopFieldFirst, Case.Top);
        EXPECT_EQ(Start.RepeatFirstField, Case.Repeat);
        EXPECT_EQ(PictureFields(Start, Case.ProgressiveSequence), Case.Fields)
            << Case.Structure << Case.Top << Case.Repeat << Case.ProgressiveSequence;
    }
    // MPEG-1: no extension, a plain frame.
    const std::vector<uint8_t> Plain = {0x00, 0x00, 0x01, 0x00, 0x00, 0x08, 0xFF,
                                        0xF8, 0x00, 0x00, 0x01, 0x01, 0x12};
    // With no picture coding extension the picture counts as one plain frame.
    PictureStart Start;
    ASSERT_TRUE(ParsePictureStart(Plain.data(), Plain.size(), Start));
    EXPECT_EQ(PictureFields(Start, false), 2);
}

TEST(Mpeg2Headers, SequenceExtensionTellsAProgressiveSequence) {
    // progressive_sequence: bit 3 of the second byte after the extension's start code (17).
    auto Bytes = Sequence(720, 576, 3, 3, true);
    MpegSequenceHeader Header;
    // Byte 17 follows the 12 header bytes, the extension's 4-byte start code and its identifier
    // byte; clearing then setting bit 0x08 tests both values.
    Bytes[17] &= ~0x08;
    ASSERT_TRUE(ParseSequenceHeader(Bytes.data(), Bytes.size(), Header));
    EXPECT_FALSE(Header.Progressive);
    Bytes[17] |= 0x08;
    ASSERT_TRUE(ParseSequenceHeader(Bytes.data(), Bytes.size(), Header));
    EXPECT_TRUE(Header.Progressive);
}
