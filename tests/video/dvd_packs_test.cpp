#include "video/dvd_packs.h"

#include "video/dvd_disc.h"
#include "video/dvd_title_stream.h"

#include "dvd_test_disc.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

// The packs of a VOB (NAV packs, time stamps, scrambling) and how a title's cells are laid
// out: interleaved units followed, time stamps moved where a cell starts them afresh.

namespace {

using Sector = std::array<uint8_t, DvdSectorBytes>;

// A 33-bit time stamp as a PES header writes it, after a four-bit prefix.
void PutStamp(uint8_t* At, int Prefix, int64_t Stamp) {
    At[0] = uint8_t(Prefix << 4 | ((Stamp >> 29) & 0x0E) | 1);
    At[1] = uint8_t(Stamp >> 22);
    At[2] = uint8_t(((Stamp >> 14) & 0xFE) | 1);
    At[3] = uint8_t(Stamp >> 7);
    At[4] = uint8_t(((Stamp << 1) & 0xFE) | 1);
}

int64_t GetStamp(const uint8_t* At) {
    return int64_t(At[0] & 0x0E) << 29 | int64_t(At[1]) << 22 | int64_t(At[2] >> 1) << 15 |
           int64_t(At[3]) << 7 | At[4] >> 1;
}

// A pack of one video packet with a PTS and a DTS (at bytes 23 and 28), and padding to the end
// of the sector.
Sector VideoPack(int64_t Pts, int64_t Dts) {
    Sector Bytes{};
    const uint8_t Header[] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8};
    std::copy(std::begin(Header), std::end(Header), Bytes.begin());
    const int Video = 14, Length = 1000;
    const uint8_t Pes[] = {0, 0, 1, 0xE0, Length >> 8, Length & 0xFF, 0x81, 0xC0, 10};
    std::copy(std::begin(Pes), std::end(Pes), Bytes.begin() + Video);
    PutStamp(&Bytes[Video + 9], 3, Pts);
    PutStamp(&Bytes[Video + 14], 1, Dts);
    const int Padding = Video + 6 + Length, Left = DvdSectorBytes - Padding - 6;
    const uint8_t Pad[] = {0, 0, 1, 0xBE, uint8_t(Left >> 8), uint8_t(Left & 0xFF)};
    std::copy(std::begin(Pad), std::end(Pad), Bytes.begin() + Padding);
    return Bytes;
}

TEST(DvdPacks, ShiftingMovesEveryStampAndKeepsItsMarkers) {
    const struct {
        int64_t Pts, Dts, Shift, WantPts, WantDts;
    } Cases[] = {
        {48600, 41400, 216000, 264600, 257400},
        {PtsWrap - 3600, PtsWrap - 7200, 10800, 7200, 3600}, // across the 33-bit wrap
        {3600, 0, -7200, PtsWrap - 3600, PtsWrap - 7200},
        {123456789, 123453189, 0, 123456789, 123453189},
    };
    for (const auto& Case : Cases) {
        Sector Pack = VideoPack(Case.Pts, Case.Dts);
        const Sector Before = Pack;
        ShiftTimeStamps(Pack.data(), Case.Shift);
        EXPECT_EQ(GetStamp(&Pack[23]), Case.WantPts);
        EXPECT_EQ(GetStamp(&Pack[28]), Case.WantDts);
        for (const int At : {23, 28}) {
            EXPECT_EQ(Pack[At] & 0xF1, Before[At] & 0xF1) << "prefix and marker";
            EXPECT_EQ(Pack[At + 2] & 1, 1);
            EXPECT_EQ(Pack[At + 4] & 1, 1);
        }
        // Nothing but the stamps changes.
        for (int At = 0; At < DvdSectorBytes; ++At)
            if ((At < 23 || At >= 33) && Pack[At] != Before[At])
                ADD_FAILURE() << "byte " << At << " changed";
    }
}

TEST(DvdPacks, TellsScrambledAudioAndVideo) {
    Sector Pack = VideoPack(48600, 45000);
    EXPECT_FALSE(SectorScrambled(Pack.data()));
    for (const uint8_t Control : {0x10, 0x20, 0x30}) {
        Sector Scrambled = Pack;
        Scrambled[20] |= Control;
        EXPECT_TRUE(SectorScrambled(Scrambled.data())) << int(Control);
    }
    Sector Audio = Pack;
    Audio[17] = 0xC0;
    Audio[20] |= 0x10;
    EXPECT_TRUE(SectorScrambled(Audio.data()));
    // Not a pack at all, or a pack whose packet is cut: nothing to tell, nothing read past it.
    Sector Garbage{};
    Garbage.fill(0xFF);
    EXPECT_FALSE(SectorScrambled(Garbage.data()));
    Sector Cut = Pack;
    Cut[18] = 0xFF; // a length past the sector's end
    Cut[20] |= 0x10;
    EXPECT_TRUE(SectorScrambled(Cut.data()));
    ShiftTimeStamps(Cut.data(), 3600);
}

TEST(DvdPacks, ReadsTheNavPacksOfAnAuthoredVob) {
    const TestDisc& Disc = TestDisc::Standard();
    QFile Vob(Disc.VideoTs + QStringLiteral("/VTS_01_1.VOB"));
    ASSERT_TRUE(Vob.open(QIODevice::ReadOnly));
    const QByteArray First = Vob.read(DvdSectorBytes);
    DvdNavPack Nav;
    ASSERT_TRUE(ReadNavPack(reinterpret_cast<const uint8_t*>(First.constData()), Nav));
    EXPECT_EQ(Nav.StartPtm, FirstVideoTimeStamp(Disc.Piece(1)));
    EXPECT_GT(Nav.EndPtm, Nav.StartPtm);
    EXPECT_EQ(Nav.UnitEnd, 0u) << "not interleaved";
    // A pack of video is no NAV pack.
    const Sector Video = VideoPack(48600, 45000);
    EXPECT_FALSE(ReadNavPack(Video.data(), Nav));
}

// NAV packs by sector, for the layout without a disc.
struct FakeNavs {
    std::map<int64_t, DvdNavPack> Packs;
    DvdNavReader Reader() const {
        return [this](int64_t At, DvdNavPack& Nav) {
            const auto Found = Packs.find(At);
            if (Found == Packs.end())
                return false;
            Nav = Found->second;
            return true;
        };
    }
};

DvdNavPack Unit(uint32_t End, uint32_t Next) {
    DvdNavPack Nav;
    Nav.UnitEnd = End;
    Nav.NextUnit = Next;
    return Nav;
}

std::vector<std::pair<int64_t, int64_t>> Spans(const std::vector<DvdStretch>& Stretches) {
    std::vector<std::pair<int64_t, int64_t>> Result;
    for (const DvdStretch& Stretch : Stretches)
        Result.emplace_back(Stretch.First, Stretch.Sectors);
    return Result;
}

TEST(DvdLayout, FollowsTheInterleavedUnitsOfACell) {
    DvdCell Cell;
    Cell.First = 100;
    Cell.Last = 199;
    Cell.LastVobu = 190;
    using Want = std::vector<std::pair<int64_t, int64_t>>;
    FakeNavs Navs;
    Navs.Packs = {{100, Unit(9, 30)}, {130, Unit(9, 30)}, {160, Unit(9, 0x7FFFFFFF)}};
    EXPECT_EQ(Spans(CellStretches(Cell, Navs.Reader())), (Want{{100, 100}}))
        << "a cell that is not interleaved is read whole";
    Cell.Interleaved = true;
    EXPECT_EQ(Spans(CellStretches(Cell, Navs.Reader())), (Want{{100, 10}, {130, 10}, {160, 10}}));
    // Damaged or missing addresses end the walk; nothing loops or leaves the cell.
    Navs.Packs = {{100, Unit(20, 5)}};
    EXPECT_EQ(Spans(CellStretches(Cell, Navs.Reader())), (Want{{100, 21}}));
    Navs.Packs = {{100, Unit(49, 150)}};
    EXPECT_EQ(Spans(CellStretches(Cell, Navs.Reader())), (Want{{100, 50}}));
    Navs.Packs = {{100, Unit(9, 60)}, {160, Unit(500, 600)}};
    EXPECT_EQ(Spans(CellStretches(Cell, Navs.Reader())), (Want{{100, 10}, {160, 40}}));
    Navs.Packs = {{100, Unit(9, 30)}};
    EXPECT_EQ(Spans(CellStretches(Cell, Navs.Reader())), (Want{{100, 10}, {130, 70}}))
        << "without a NAV pack the rest of the cell is read";
}

DvdCell CellAt(uint32_t First, int64_t Frames, bool Afresh) {
    DvdCell Cell;
    Cell.First = First;
    Cell.Last = First + 49;
    Cell.LastVobu = First + 40;
    Cell.Frames = Frames;
    Cell.Discontinuity = Afresh;
    return Cell;
}

DvdNavPack Times(int64_t Start, int64_t End) {
    DvdNavPack Nav;
    Nav.StartPtm = uint32_t(Start);
    Nav.EndPtm = uint32_t(End);
    return Nav;
}

std::vector<int64_t> Shifts(const std::vector<DvdStretch>& Stretches) {
    std::vector<int64_t> Result;
    for (const DvdStretch& Stretch : Stretches)
        Result.push_back(Stretch.Shift);
    return Result;
}

TEST(DvdLayout, MovesCellsThatStartTheirStampsAfreshToFollowTheCellsBefore) {
    DvdTitle Title;
    Title.FrameRate = Fraction(25, 1);
    Title.Cells = {CellAt(0, 40, true), CellAt(50, 20, false), CellAt(100, 25, true),
                   CellAt(150, 10, true), CellAt(200, 10, true)};
    FakeNavs Navs;
    Navs.Packs = {
        {0, Times(48600, 0)},   {40, Times(0, 192600)},  // 40 frames
        {50, Times(192600, 0)}, {90, Times(0, 264600)},  // 20 more, the stamps running on
        {100, Times(48600, 0)}, {140, Times(0, 139138)}, // afresh: 25 frames and 538 ticks
        {150, Times(1000, 0)},                           // afresh, its end unknown
        {200, Times(7200, 0)},                           // afresh again
    };
    // The third cell starts 60 frames in (264600 in the first cell's stamps); the fourth 25
    // frames later, the odd ticks rounded away; the fifth 10 frames after that, counted from
    // its cells' playing time as no NAV pack tells where the fourth ends.
    EXPECT_EQ(Shifts(LayOutTitle(Title, Navs.Reader())),
              (std::vector<int64_t>{0, 0, 264600 - 48600, 354600 - 1000, 390600 - 7200}));
}

TEST(DvdLayout, CountsFramesWhereNoNavPackTellsTheTimes) {
    DvdTitle Title;
    Title.FrameRate = Fraction(30000, 1001);
    Title.Cells = {CellAt(0, 40, true), CellAt(50, 30, true)};
    FakeNavs Navs;
    Navs.Packs = {{50, Times(9000, 0)}};
    EXPECT_EQ(Shifts(LayOutTitle(Title, Navs.Reader())),
              (std::vector<int64_t>{0, 40 * 3003 - 9000}));
    // NAV pack times (32 bits) that wrap within the first run.
    const int64_t Wrap = int64_t{1} << 32;
    Navs.Packs = {{0, Times(Wrap - 3003, 0)},
                  {40, Times(0, (Wrap - 3003 + 40 * 3003) % Wrap)},
                  {50, Times(500, 0)}};
    EXPECT_EQ(Shifts(LayOutTitle(Title, Navs.Reader())),
              (std::vector<int64_t>{0, Wrap - 3003 + 40 * 3003 - 500}));
}

} // namespace
