// The one-frame Autocrop on what the decoder makes of real encodes: letterbox bars over a
// grainy picture, MPEG-2 at a low and a high bitrate, found in every frame of a GOP (its I-, P-
// and B-pictures) never inside the picture and at most MaxShort rows short of its edge. The
// shown picture's chroma is interpolated as players do, so the rows of a bar next to the
// picture take some of its colour: bicubic chroma reaches two chroma lines (four rows) into
// the bar, the encoder's chroma blocks of the edge a few more. The whole-film Autocrop reads
// the luma and finds such bars to the row. Black bars sit on the encoder's 8-row block grid; dark
// grey ones, whose chroma no clipping hides, on its 16-row macroblock grid (4:2:0 chroma blocks
// span 16 rows): a block that holds picture and bar carries picture into the bar in the stream
// itself.
#include "crop/autocrop.h"
#include "test_video.h"
#include "video/frame_image.h"
#include "video/mpeg2_decoder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodeCase {
    int Width, Height;
    int Kbit;
    bool Grey; // dark grey bars, else black
    int Top, Bottom;
};

std::string CaseName(const testing::TestParamInfo<EncodeCase>& Info) {
    const EncodeCase& C = Info.param;
    return std::to_string(C.Width) + "x" + std::to_string(C.Height) + "_" + std::to_string(C.Kbit) +
           "k_" + (C.Grey ? "Grey" : "Black") + "_" + std::to_string(C.Top) + "_" +
           std::to_string(C.Bottom);
}

void PrintTo(const EncodeCase& C, std::ostream* Out) {
    *Out << CaseName({C, 0});
}

class EncodedBars : public testing::TestWithParam<EncodeCase> {};

constexpr int MaxShort = 8;

TEST_P(EncodedBars, AreFoundAtMostAFewRowsShortInEveryFrame) {
    const EncodeCase& C = GetParam();
    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    Spec.Width = C.Width;
    Spec.Height = C.Height;
    Spec.Frames = 12;
    Spec.BitRateKbit = C.Kbit;
    Spec.BarTop = C.Top;
    Spec.BarBottom = C.Bottom;
    Spec.BarColor = C.Grey ? QColor(24, 24, 24) : QColor(Qt::black);
    Spec.Noise = 16;
    const QString Path = Dir.filePath("bars.vob");
    WriteTestVideo(Path, Spec);
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    for (int Frame = 1; Frame <= Spec.Frames; ++Frame) {
        const uint8_t* Picture = Decoder.GetFrame();
        ASSERT_NE(Picture, nullptr) << Frame;
        const AutoCropMargins Found = AutoCrop(DecodedFrameImage(Picture, C.Width, C.Height));
        EXPECT_LE(Found.Top, C.Top) << "frame " << Frame;
        EXPECT_GE(Found.Top, C.Top - MaxShort) << "frame " << Frame;
        EXPECT_LE(Found.Bottom, C.Bottom) << "frame " << Frame;
        EXPECT_GE(Found.Bottom, C.Bottom - MaxShort) << "frame " << Frame;
    }
}

// 9 Mbit/s is beyond what MPEG-2 codes at 352 x 288 (the encoder refuses it), and 1.5 Mbit/s
// starves 1920 x 1080 so far that picture rows keep fewer than Width div 10 colours.
INSTANTIATE_TEST_SUITE_P(
    Autocrop, EncodedBars,
    testing::Values(
        EncodeCase{352, 288, 1500, false, 16, 72}, EncodeCase{352, 288, 1500, true, 64, 16},
        EncodeCase{480, 576, 1500, false, 16, 136}, EncodeCase{480, 576, 1500, true, 64, 16},
        EncodeCase{480, 576, 9000, false, 72, 16}, EncodeCase{480, 576, 9000, true, 128, 16},
        EncodeCase{720, 576, 1500, false, 72, 16}, EncodeCase{720, 576, 1500, true, 16, 128},
        EncodeCase{720, 576, 9000, false, 136, 72}, EncodeCase{720, 576, 9000, true, 16, 64},
        EncodeCase{1920, 1080, 9000, false, 16, 136}, EncodeCase{1920, 1080, 9000, true, 128, 72}),
    CaseName);

} // namespace
