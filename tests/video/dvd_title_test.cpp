#include "source/source_probe.h"
#include "video/dvd_disc.h"
#include "video/dvd_title_stream.h"
#include "video/mpeg2_decoder.h"

#include "dvd_test_disc.h"
#include "mpeg2_test_util.h"
#include "qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A DVD title read as one stream: every frame k of a title is frame k of the pieces it was
// authored from, in order, stepping or going to it, across cells, source files and VOB files.

namespace {

// Title Number of the standard disc as it was authored: its title set and its pieces.
std::pair<TTestDvdTitleSet, TTestDvdTitle> Authored(int Number) {
    for (const TTestDvdTitleSet& Set : StandardTestDvd().Sets)
        for (const TTestDvdTitle& Title : Set.Titles)
            if (--Number == 0)
                return {Set, Title};
    throw std::runtime_error("no such title");
}

// What title frame Frame (from 1) shows: its piece's spec and its frame code there.
std::pair<TTestVideoSpec, int> Expected(int Title, int Frame) {
    const auto [Set, Pieces] = Authored(Title);
    for (const TTestDvdPiece& Piece : Pieces.Pieces) {
        if (Frame <= Piece.Frames)
            return {TestDvdPieceSpec(Set, Piece), Frame};
        Frame -= Piece.Frames;
    }
    return {TTestVideoSpec(), -1};
}

int FramesOf(int Title) {
    int Frames = 0;
    for (const TTestDvdPiece& Piece : Authored(Title).second.Pieces)
        Frames += Piece.Frames;
    return Frames;
}

SourceInfo TitleOf(const QString& Path, int Title) {
    SourceInfo Source;
    Source.Kind = SourceKind::DvdTitle;
    Source.Path = Path;
    Source.Title = Title;
    return Source;
}

void ExpectFrame(const TMPEG2Decoder& Decoder, const uint8_t* Frame, int Title, int Number) {
    const auto [Spec, Code] = Expected(Title, Number);
    EXPECT_EQ(CodeOf(Decoder, Frame, Spec), Code) << "title " << Title << ", frame " << Number;
}

// Folder (false) or image (true).
class DvdTitleFrames : public testing::TestWithParam<bool> {
protected:
    static QString Path() {
        return GetParam() ? TestDisc::Standard().Image : TestDisc::Standard().Folder;
    }
};

TEST_P(DvdTitleFrames, StepsThroughEveryFrameOfEveryTitle) {
    TMPEG2Decoder Decoder;
    for (int Title = 1; Title <= 3; ++Title) {
        Decoder.Open(TitleOf(Path(), Title));
        for (int Frame = 1; Frame <= FramesOf(Title); ++Frame)
            ExpectFrame(Decoder, Decoder.GetFrame(), Title, Frame);
        EXPECT_EQ(Decoder.GetFrame(), nullptr) << "past the end of title " << Title;
    }
}

TEST_P(DvdTitleFrames, GoesToAnyFrameExactly) {
    TMPEG2Decoder Decoder;
    Decoder.Open(TitleOf(Path(), 0));
    const uint32_t Base = Decoder.TimeStamp;
    // Across the chapter's cell (frame 47 on), into the second source file (76 on) and back.
    for (const int Frame : {125, 1, 76, 75, 47, 46, 77, 100, 2, 124, 60})
        ExpectFrame(Decoder, GoToFrame(Decoder, Frame), 1, Frame);
    EXPECT_EQ(FrameOfTimeStamp(Decoder, Base), 60u) << "the crop window's frame number";
    // Skipping on from the frame on screen, as ">>" does.
    GoToFrame(Decoder, 70);
    Decoder.Skip(9);
    ExpectFrame(Decoder, Decoder.GetFrame(), 1, 80);

    Decoder.Open(TitleOf(Path(), 3));
    EXPECT_EQ(Decoder.FrameInfo.Rate, Fraction(30000, 1001));
    EXPECT_EQ(Decoder.TicksPerFrame, 3003);
    for (const int Frame : {60, 31, 1, 45})
        ExpectFrame(Decoder, GoToFrame(Decoder, Frame), 3, Frame);
}

INSTANTIATE_TEST_SUITE_P(FolderAndImage, DvdTitleFrames, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                             return Info.param ? "Image" : "Folder";
                         });

// A title whose cells lie in two VOB files: a disc's 1 GB parts, made small.
TEST(DvdTitle, ReadsAcrossVobFilesOfFolderAndImage) {
    QTemporaryDir Dir;
    const QString VideoTs = TestDisc::Standard().CopyTo(Dir.filePath(QStringLiteral("split")));
    const DvdTitle Long = DvdDisc(VideoTs).Title(1);
    const DvdCell& Last = Long.Cells.back();
    SplitTitleSetVob(VideoTs, 1, (Last.First + Last.Last) / 2);
    const QString Image = Dir.filePath(QStringLiteral("split.iso"));
    WriteTestDvdImage(Dir.filePath(QStringLiteral("split")), Image);

    const SourceInfo Source = ProbeSource(VideoTs, SourceKind::DvdTitle);
    EXPECT_EQ(Source.Files, (QStringList{VideoTs + QStringLiteral("/VTS_01_1.VOB"),
                                         VideoTs + QStringLiteral("/VTS_01_2.VOB")}));
    EXPECT_EQ(ProbeSource(VideoTs, SourceKind::DvdTitle, 2).Files,
              QStringList{VideoTs + QStringLiteral("/VTS_01_2.VOB")});
    for (const QString& Path : {VideoTs, Image}) {
        SCOPED_TRACE(Path.toStdString());
        TMPEG2Decoder Decoder;
        Decoder.Open(TitleOf(Path, 1));
        for (const int Frame : {110, 90, 125, 100})
            ExpectFrame(Decoder, GoToFrame(Decoder, Frame), 1, Frame);
        // Stepping over the end of the first file.
        ExpectFrame(Decoder, GoToFrame(Decoder, 95), 1, 95);
        for (int Frame = 96; Frame <= 125; ++Frame)
            ExpectFrame(Decoder, Decoder.GetFrame(), 1, Frame);
        EXPECT_EQ(Decoder.GetFrame(), nullptr);
    }
}

TEST(DvdTitle, AnEncryptedTitleSaysSoAndOpensNothing) {
    QTemporaryDir Dir;
    const QString VideoTs = TestDisc::Standard().CopyTo(Dir.path());
    ScrambleVob(VideoTs + QStringLiteral("/VTS_01_1.VOB"));
    for (const int Title : {0, 1, 2}) {
        try {
            ProbeSource(Dir.path(), SourceKind::DvdTitle, Title);
            ADD_FAILURE() << "title " << Title << " opened";
        } catch (const KadrelError& Error) {
            EXPECT_TRUE(Error.message().contains(QLatin1String("encrypted"))) << Error.what();
            EXPECT_TRUE(Error.message().contains(QLatin1String("decrypt"))) << Error.what();
        }
    }
    TMPEG2Decoder Decoder;
    EXPECT_THROW(Decoder.Open(TitleOf(Dir.path(), 1)), KadrelError);
    EXPECT_EQ(Decoder.FileSize, 0);
    // The other title set is clear and plays.
    Decoder.Open(TitleOf(Dir.path(), 3));
    ExpectFrame(Decoder, Decoder.GetFrame(), 3, 1);
}

} // namespace
