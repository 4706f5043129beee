#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"

#include "core/app_paths.h"
#include "encode_fixture.h"
#include "qt_printers.h"
#include "source/source_probe.h"
#include "track_fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One field of every stream of Kind ("a", "s") of File, in the file's order.
QStringList Streams(const QString& File, const char* Kind, const char* Entry) {
    const ProgramRun Run = RunProgram(QStringLiteral("ffprobe"),
                                      {"-v", "error", "-select_streams", Kind, "-show_entries",
                                       Entry, "-of", "default=noprint_wrappers=1:nokey=1", File});
    EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString();
    return QString::fromUtf8(Run.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The tracks of an English and German disc carried into the file for real: the chosen audio
// tracks in the chosen order, the German one encoded and the English AC-3 copied, each with its
// language; the German subpictures; the title's three chapters. ffmpeg and HandBrake alike.
TEST(TrackEncode, ADiscTitlesChosenTracksSubtitlesAndChaptersReachTheFile) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // The ffmpeg command reads the title through this build's kadrel.
    SetAppDirForTests(QFileInfo(QStringLiteral(KADREL_EXECUTABLE)).path());
    WriteTwoLanguageDisc(Dir.filePath(QStringLiteral("disc")));
    EncodeJob Job;
    Job.Source = ProbeSource(Dir.filePath(QStringLiteral("disc")), SourceKind::None, 1);
    Job.Size = {320, 256, Resizer::Bilinear};
    Job.Bitrate = {600, 96, 0};
    Job.Target = {Container::Matroska, VideoCodec::H264, AudioCodec::Aac};
    Job.AudioTracks = {2, 1};
    Job.AudioPassThrough = {false, true};
    Job.SubtitleTracks = {1};
    for (const bool HandBrake : {false, true}) {
        SCOPED_TRACE(HandBrake ? "HandBrake" : "ffmpeg");
        const QString Script = Dir.filePath(QStringLiteral("film.sh"));
        const ProgramRun Run = RunScript(Dir.path(), QStringLiteral("film.sh"),
                                         HandBrake ? HandBrakeCommandText(Job, Script)
                                                   : FfmpegCommandText(Job, Script));
        ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
        const QString File = Dir.filePath(QStringLiteral("film.mkv"));
        EXPECT_EQ(Streams(File, "a", "stream=codec_name"), (QStringList{"aac", "ac3"}));
        EXPECT_EQ(Streams(File, "a", "stream_tags=language"), (QStringList{"ger", "eng"}));
        EXPECT_EQ(Streams(File, "s", "stream=codec_name"), QStringList{"dvd_subtitle"});
        EXPECT_EQ(Streams(File, "s", "stream_tags=language"), QStringList{"ger"});
        const ProgramRun Chapters =
            RunProgram(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries",
                                                   "chapter=start_time", "-of", "csv=p=0", File});
        // HandBrake leaves out a chapter it finds too short, as the second-long ones here.
        const auto Count = QString::fromUtf8(Chapters.Out).split('\n', Qt::SkipEmptyParts).size();
        if (HandBrake)
            EXPECT_GE(Count, 2) << Chapters.Out.toStdString();
        else
            EXPECT_EQ(Count, 3) << Chapters.Out.toStdString();
        QFile::remove(File);
    }
    SetAppDirForTests({});
}

} // namespace
