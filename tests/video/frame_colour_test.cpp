// A frame of saturated colour bars, as the crop window shows and saves it, against the ffmpeg
// tool's accurate interpolated conversion of the same stream, progressive and interlaced.

#include "video/frame_image.h"
#include "video/mpeg2_decoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int Width = 352, Height = 288;

// Runs the ffmpeg tool quietly; whether it succeeded.
bool Ffmpeg(const QStringList& Arguments) {
    QProcess Tool;
    Tool.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + Arguments);
    return Tool.waitForFinished(120000) && Tool.exitStatus() == QProcess::NormalExit &&
           Tool.exitCode() == 0;
}

} // namespace

TEST(FrameColour, MatchesTheFfmpegToolsAccurateConversionOfSaturatedBars) {
    QTemporaryDir Dir;
    for (const bool Interlaced : {false, true}) {
        SCOPED_TRACE(Interlaced ? "interlaced" : "progressive");
        // 100% colour bars above the same bars mirrored: saturated edges across and down.
        const QString Stream = Dir.filePath("bars.mpg");
        QStringList Encode{
            "-f",
            "lavfi",
            "-i",
            QStringLiteral("pal100bars=size=%1x%2:rate=25").arg(Width).arg(Height / 2),
            "-filter_complex",
            "[0]split[a][b];[b]hflip[c];[a][c]vstack,format=yuv420p",
            "-frames:v",
            "2",
            "-c:v",
            "mpeg2video",
            "-q:v",
            "2"};
        if (Interlaced)
            Encode += QStringList{"-flags", "+ildct+ilme", "-top", "1"};
        ASSERT_TRUE(Ffmpeg(Encode + QStringList{Stream}));

        // The tool's conversion: libswscale's bicubic filter with accurate rounding, full
        // chroma interpolation and bit-exact arithmetic, the chroma sited on the left luma
        // sample (in_h_chr_pos=0); vertically the filter sites 4:2:0 chroma between the lines
        // by itself, per field when told the picture is interlaced (interl=1).
        const QString Raw = Dir.filePath("bars.rgb");
        const QString Scale =
            QStringLiteral("scale=flags=bicubic+accurate_rnd+full_chroma_int+bitexact:"
                           "in_h_chr_pos=0:interl=%1,format=rgb24")
                .arg(Interlaced ? 1 : 0);
        ASSERT_TRUE(Ffmpeg({"-i", Stream, "-frames:v", "1", "-vf", Scale, "-f", "rawvideo", Raw}));
        QFile File(Raw);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QByteArray Tool = File.readAll();
        ASSERT_EQ(Tool.size(), Width * Height * 3);

        TMPEG2Decoder Decoder;
        Decoder.Open(Stream);
        const uint8_t* Frame = Decoder.GetFrame();
        ASSERT_NE(Frame, nullptr);
        const QImage Shown = DecodedFrameImage(Frame, Width, Height);
        int Farthest = 0;
        for (int Y = 0; Y < Height; ++Y)
            for (int X = 0; X < Width * 3; ++X) {
                const int Want = static_cast<uint8_t>(Tool[(Y * Width) * 3 + X]);
                Farthest = std::max(Farthest, std::abs(Shown.constScanLine(Y)[X] - Want));
            }
        EXPECT_LE(Farthest, 1);
    }
}
