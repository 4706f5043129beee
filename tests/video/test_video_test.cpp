// The test-support generator itself: bars where asked, a frame code that reads back from a
// QImage too, DGIndex project files, and the stream structures it makes by editing headers.

#include "test_video.h"
#include "video/mpeg2_decoder.h"
#include "video/mpeg2_headers.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The decoder's bottom-up BGR frame as a top-down QImage (what the crop window's Grab holds).
QImage ToImage(const uint8_t* Frame, int Width, int Height) {
    // Both layouts store three bytes per pixel. Each row is written through scanLine, so any
    // padding QImage adds at a row's end is never touched.
    QImage Image(Width, Height, QImage::Format_RGB888);
    for (int Y = 0; Y < Height; ++Y) {
        // The decoder stores the bottom row first, so image row Y comes from stored row Height - 1
        // - Y. With Height 288, row 0 reads stored row 287.
        const uint8_t* Row = Frame + static_cast<size_t>(Height - 1 - Y) * Width * 3;
        uchar* Line = Image.scanLine(Y);
        for (int X = 0; X < Width; ++X) {
            // The decoder's bytes are blue, green, red and Format_RGB888 wants red, green, blue,
            // so the first and third bytes trade places.
            Line[3 * X] = Row[3 * X + 2];
            Line[3 * X + 1] = Row[3 * X + 1];
            Line[3 * X + 2] = Row[3 * X];
        }
    }
    return Image;
}

} // namespace

TEST(TestVideo, BarsOfTheChosenColourSurroundThePictureArea) {
    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    Spec.Width = 352;
    Spec.Height = 288;
    Spec.Frames = 3;
    Spec.BarTop = 32;
    Spec.BarBottom = 40;
    Spec.BarLeft = 16;
    Spec.BarRight = 8;
    Spec.BarColor = QColor(20, 20, 20);
    const QString Path = Dir.filePath("bars.vob");
    WriteTestVideo(Path, Spec);
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    const uint8_t* Frame = Decoder.GetFrame();
    ASSERT_NE(Frame, nullptr);
    const QImage Image = ToImage(Frame, Spec.Width, Spec.Height);
    EXPECT_EQ(ReadFrameNumber(Image, Spec), 1);
    // The area is what the bars leave: 352 - 16 - 8 = 328 wide and 288 - 32 - 40 = 216 high,
    // starting at (16, 32).
    const TTestPictureArea Area = TestPictureArea(Spec);
    EXPECT_EQ(Area.Left, 16);
    EXPECT_EQ(Area.Top, 32);
    EXPECT_EQ(Area.Width, 352 - 24);
    EXPECT_EQ(Area.Height, 288 - 72);
    // A tolerance of 6 per channel lets decoded bar pixels count as bar colour despite coding
    // error around 20, 20, 20.
    auto IsBar = [&](int X, int Y) {
        const QColor C = Image.pixelColor(X, Y);
        return std::abs(C.red() - 20) <= 6 && std::abs(C.green() - 20) <= 6 &&
               std::abs(C.blue() - 20) <= 6;
    };
    // A row inside each bar, away from the edge the 8 x 8 transform may blur.
    for (int X = 0; X < Spec.Width; X += 7) {
        // Row 4 lies well inside the 32-row top bar, and row 284 lies inside the 40-row bottom
        // bar.
        EXPECT_TRUE(IsBar(X, 4)) << X;
        EXPECT_TRUE(IsBar(X, Spec.Height - 4)) << X;
    }
    for (int Y = 0; Y < Spec.Height; Y += 7) {
        EXPECT_TRUE(IsBar(4, Y)) << Y;
        // Column 4 lies inside the 16-column left bar, and column 349 inside the 8-column right
        // bar.
        EXPECT_TRUE(IsBar(Spec.Width - 3, Y)) << Y;
    }
    // Picture content differs from the bar colour right inside the area.
    int Content = 0;
    // The test samples every fifth pixel of a row two lines inside the area, away from its edges.
    // One sample unlike the bar colour is enough, since parts of the content may happen to match
    // it.
    for (int X = Area.Left + 2; X < Area.Left + Area.Width - 2; X += 5)
        Content += !IsBar(X, Area.Top + 2);
    EXPECT_GT(Content, 0);
}

// A stream written three times over plays the frames three times, one copy after the other.
TEST(TestVideo, RepeatsFollowEachOtherInTime) {
    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    Spec.Width = 176;
    Spec.Height = 144;
    Spec.Frames = 24;
    Spec.Repeats = 3;
    const QString Path = Dir.filePath("repeats.vob");
    WriteTestVideo(Path, Spec);
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    // Frame F of the tripled stream shows code (F - 1) mod 24 + 1. Frame 25 shows 1 and frame 60
    // shows 59 mod 24 + 1 = 12.
    for (const auto& [Frame, Code] : {std::pair{1, 1}, {24, 24}, {25, 1}, {60, 12}, {72, 24}}) {
        Decoder.Seek(0);
        Decoder.Skip(Frame - 1);
        const uint8_t* Picture = Decoder.GetFrame();
        ASSERT_NE(Picture, nullptr) << Frame;
        EXPECT_EQ(ReadFrameNumber(Picture, Spec.Width, Spec.Height, Spec), Code) << Frame;
    }
    Decoder.Seek(0);
    // Skipping all 72 frames leaves nothing to decode.
    Decoder.Skip(72);
    EXPECT_EQ(Decoder.GetFrame(), nullptr);
    Spec.Gop = TTestGop::Open;
    // The generator is expected to refuse repeats together with an open GOP.
    EXPECT_THROW(WriteTestVideo(Path, Spec), std::runtime_error);
}

TEST(TestVideo, FrameCodeRejectsAPictureWithoutIt) {
    TTestVideoSpec Spec;
    QImage Grey(Spec.Width, Spec.Height, QImage::Format_RGB888);
    Grey.fill(QColor(128, 128, 128));
    EXPECT_EQ(ReadFrameNumber(Grey, Spec), -1);
    // An image far smaller than the spec's frame must give -1 as well.
    EXPECT_EQ(ReadFrameNumber(QImage(10, 10, QImage::Format_RGB888), Spec), -1);
}

TEST(TestVideo, ProjectFileListsTheStreams) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("project.d2v");
    WriteProjectFile(Path, {"/video/a.vob", "/video/b.vob"});
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly | QIODevice::Text));
    // The file is opened in text mode, so each line ends in a bare newline here, whatever the file
    // holds.
    EXPECT_EQ(File.readLine(), "DGIndexProjectFile16\n");
    EXPECT_EQ(File.readLine(), "2\n");
    EXPECT_EQ(File.readLine(), "/video/a.vob\n");
    EXPECT_EQ(File.readLine(), "/video/b.vob\n");
    EXPECT_EQ(File.readLine(), "\n");
    File.close();
    // With the third argument true the lines end in carriage return and line feed. The file is
    // reopened without text mode so those bytes reach the check as written.
    WriteProjectFile(Path, {"C:\\video\\a.vob"}, true);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(File.readAll().startsWith("DGIndexProjectFile16\r\n1\r\nC:\\video\\a.vob\r\n"));
}

namespace {

// The pictures of an elementary stream in decode order, as its headers tell them.
std::vector<PictureStart> PicturesOf(const QByteArray& Bytes) {
    std::vector<PictureStart> Pictures;
    const auto* Data = reinterpret_cast<const uint8_t*>(Bytes.constData());
    bool NewGop = false;
    // The loop tries every byte as the start of a 00 00 01 start code. The bound keeps the code
    // byte at At + 3 inside the array.
    for (int At = 0; At + 4 < Bytes.size(); ++At) {
        if (Data[At] != 0 || Data[At + 1] != 0 || Data[At + 2] != 1)
            continue;
        // A GOP start code (B8) sets the flag. It stays set until the next picture is recorded,
        // which marks that picture as the first after a GOP header.
        NewGop = NewGop || Data[At + 3] == 0xB8;
        PictureStart Picture;
        // A picture start code (00) whose header fails to parse is skipped without consuming the
        // flag.
        if (Data[At + 3] == 0 && ParsePictureStart(Data + At, Bytes.size() - At, Picture)) {
            Picture.GopHeader = NewGop;
            NewGop = false;
            Pictures.push_back(Picture);
        }
    }
    return Pictures;
}

QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    // An unreadable file yields an empty array, so the later checks fail rather than throw.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

TEST(TestVideo, ElementaryStreamsAreBareVideo) {
    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    Spec.Frames = 30;
    Spec.Container = TTestContainer::Elementary;
    Spec.WithAudio = true; // no place for it: ignored
    const QString Path = Dir.filePath("bare.m2v");
    WriteTestVideo(Path, Spec);
    const QByteArray Bytes = ReadAll(Path);
    // A sequence header first, no pack header anywhere, every picture there.
    EXPECT_TRUE(Bytes.startsWith(QByteArray("\x00\x00\x01\xB3", 4)));
    // Pack header start code BA.
    EXPECT_FALSE(Bytes.contains(QByteArray("\x00\x00\x01\xBA", 4)));
    EXPECT_EQ(PicturesOf(Bytes).size(), 30u);
}

TEST(TestVideo, TheRecordersFirstGopIsClosedAndStartsWithBPicturesShownBeforeTheI) {
    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    Spec.Frames = 30;
    Spec.LeadingBFrames = true;
    Spec.Container = TTestContainer::Elementary;
    const QString Path = Dir.filePath("recorder.m2v");
    WriteTestVideo(Path, Spec);
    const QByteArray Bytes = ReadAll(Path);
    const std::vector<PictureStart> Pictures = PicturesOf(Bytes);
    ASSERT_EQ(Pictures.size(), 30u);
    const int Types[] = {1, 3, 3}, References[] = {2, 0, 1};
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Pictures[I].CodingType, Types[I]) << I;
        EXPECT_EQ(Pictures[I].TemporalReference, References[I]) << I;
    }
    // The first GOP header says closed_gop.
    const int Gop = Bytes.indexOf(QByteArray("\x00\x00\x01\xB8", 4));
    ASSERT_GE(Gop, 0);
    // After the 4-byte start code come 25 bits of time code, so closed_gop is the second bit of
    // byte 7, mask 0x40.
    EXPECT_TRUE(static_cast<uint8_t>(Bytes[Gop + 7]) & 0x40);
}

TEST(TestVideo, SoftTelecineRepeatsEveryOtherPicturesFirstField) {
    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    Spec.Frames = 24;
    Spec.FrameRate = TTestFrameRate::Fps23_976;
    Spec.SoftTelecine = true;
    Spec.Container = TTestContainer::Elementary;
    const QString Path = Dir.filePath("film.m2v");
    WriteTestVideo(Path, Spec);
    const QByteArray Bytes = ReadAll(Path);
    MpegSequenceHeader Header;
    ASSERT_TRUE(ParseSequenceHeader(reinterpret_cast<const uint8_t*>(Bytes.constData()),
                                    Bytes.size(), Header));
    EXPECT_EQ(Header.RateNum, 30000);
    EXPECT_EQ(Header.RateDen, 1001);
    EXPECT_FALSE(Header.Progressive);
    // In display order the pictures last 3, 2, 3, 2, ... fields: 30 frames of 29.97 f/s.
    std::vector<int> Fields(Spec.Frames, 0);
    // A GOP's length is one more than its highest temporal reference. When a new GOP begins, Base
    // moves past the previous one: after a GOP of 12, its picture with reference 0 lands at index
    // 12.
    int Base = 0, Length = 0; // of the current GOP, in pictures
    for (const PictureStart& Picture : PicturesOf(Bytes)) {
        if (Picture.GopHeader) {
            Base += Length;
            Length = 0;
        }
        Length = std::max(Length, Picture.TemporalReference + 1);
        // Fields.at throws if a display index runs past Spec.Frames instead of writing out of
        // range.
        Fields.at(Base + Picture.TemporalReference) = PictureFields(Picture, false);
    }
    for (int I = 0; I < Spec.Frames; ++I)
        EXPECT_EQ(Fields[I], I % 2 ? 2 : 3) << I;
    EXPECT_EQ(TelecineField(Spec.Frames), 60);
}
