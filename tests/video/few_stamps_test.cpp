// Going to a frame of a program stream whose pictures carry few or no time stamps, as the
// ffmpeg tool writes one when it muxes a raw stream (stamps on B-pictures only, or with
// -fflags +nofillin none at all): the right frame near and far, and after the first far
// go-to, every go-to reads about as little as one near the start.

#include "video/mpeg2_decoder.h"

#include "qt_printers.h"
#include "test_video.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FewStamps, GoingToAFrameFindsItAndCostsTheSameNearAndFar) {
    QTemporaryDir Dir;
    const TTestVideoSpec Spec{.Width = 176,
                              .Height = 144,
                              .Frames = 900,
                              .Gop = TTestGop::Open,
                              .Noise = 4,
                              .Container = TTestContainer::Elementary};
    const QString Bare = Dir.filePath(QStringLiteral("bare.m2v"));
    WriteTestVideo(Bare, Spec);
    const struct {
        const char* Name;
        QStringList Flags;
    } Muxes[] = {{"b-stamps.vob", {}},
                 {"unstamped.vob", {QStringLiteral("-fflags"), QStringLiteral("+nofillin")}}};
    for (const auto& Mux : Muxes) {
        SCOPED_TRACE(Mux.Name);
        const QString File = Dir.filePath(QLatin1String(Mux.Name));
        QProcess Tool;
        Tool.start(QStringLiteral("ffmpeg"),
                   QStringList{QStringLiteral("-v"), QStringLiteral("error")} + Mux.Flags +
                       QStringList{QStringLiteral("-i"), Bare, QStringLiteral("-c"),
                                   QStringLiteral("copy"), QStringLiteral("-f"),
                                   QStringLiteral("vob"), File});
        ASSERT_TRUE(Tool.waitForFinished(-1) && Tool.exitCode() == 0);

        TMPEG2Decoder Decoder;
        Decoder.Open(File);
        const auto GoTo = [&](int Frame) {
            Decoder.Seek(0);
            Decoder.Skip(Frame - 1);
            const uint8_t* Picture = Decoder.GetFrame();
            return Picture ? ReadFrameNumber(Picture, Spec.Width, Spec.Height, Spec) : -1;
        };
        // Far first, then near, then far again, each from far away.
        for (const int Frame : {850, 7, 300, 600, 899, 2, 450}) {
            const int64_t Before = Decoder.BytesRead();
            EXPECT_EQ(GoTo(Frame), Frame);
            // Once the I-pictures up to there are counted, a go-to decodes from the one
            // before the frame: a few GOPs of bytes, not the stream up to it.
            if (Frame != 850)
                EXPECT_LT(Decoder.BytesRead() - Before, Decoder.FileSize / 8) << Frame;
        }
        EXPECT_EQ(GoTo(1), 1);
        EXPECT_EQ(GoTo(900), 900);
    }
}
