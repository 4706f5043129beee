#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "output/script_files.h"
#include "output/vpy_script.h"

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

// The chapters ffprobe reads from File, one start a line.
QStringList ChapterStarts(const QString& File) {
    const ProgramRun Run =
        RunProgram(QStringLiteral("ffprobe"),
                   {"-v", "error", "-show_entries", "chapter=start_time", "-of", "csv=p=0", File});
    return QString::fromUtf8(Run.Out).split('\n', Qt::SkipEmptyParts);
}

// The job on the English and German disc of Folder: H.264 and AAC in Matroska, the German
// track encoded and the English one copied, the German subpictures.
EncodeJob TwoLanguageJob(const QString& Folder) {
    EncodeJob Job;
    Job.Source = ProbeSource(Folder, SourceKind::None, 1);
    Job.Size = {320, 256, Resizer::Bilinear};
    Job.Bitrate = {600, 96, 0};
    Job.Target = {Container::Matroska, VideoCodec::H264, AudioCodec::Aac};
    Job.AudioTracks = {2, 1};
    Job.AudioPassThrough = {false, true};
    Job.SubtitleTracks = {1};
    return Job;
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
    const EncodeJob Job = TwoLanguageJob(Dir.filePath(QStringLiteral("disc")));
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
        // HandBrake leaves out a chapter it finds too short, as the second-long ones here.
        if (HandBrake)
            EXPECT_GE(ChapterStarts(File).size(), 2);
        else
            EXPECT_EQ(ChapterStarts(File).size(), 3);
        QFile::remove(File);
    }
    SetAppDirForTests({});
}

// The VapourSynth script's commands for the same disc, in a folder and under a script name a
// shell would take for code, run for real: an H.264 video made by the ffmpeg tool stands in
// for the vspipe step (vspipe is not at hand), and the script's mux step joins the chosen
// tracks, the subpictures and the chapters to it as the ffmpeg command does.
TEST(TrackEncode, AVapourSynthScriptsMuxStepJoinsADiscTitlesTracksToItsVideo) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    SetAppDirForTests(QFileInfo(QStringLiteral(KADREL_EXECUTABLE)).path());
    const QString Disc = Dir.filePath(QStringLiteral("disc $(touch pwned) 'q'"));
    WriteTwoLanguageDisc(Disc);
    const QString Script = QStringLiteral("-film `touch pwned`.vpy");
    const EncodeJob Job = TwoLanguageJob(Disc);
    const QString Text = VpyScriptText(Job, Script);
    QStringList Commands;
    for (const QString& Line : Text.split(QLatin1Char('\n')))
        if (Line.startsWith(QLatin1String("#   ")))
            Commands << Line.mid(4);
    ASSERT_EQ(Commands.size(), 3) << Text.toStdString();
    ASSERT_TRUE(Commands[0].startsWith(QLatin1String("vspipe "))) << Text.toStdString();

    const QString Video = VideoBeside(Script, QString(), QStringLiteral("video.mkv"));
    const ProgramRun Made =
        RunProgram(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x256:rate=25:duration=3",
                    "-c:v", "libx264", "-preset", "ultrafast", QStringLiteral("./") + Video},
                   Dir.path());
    ASSERT_TRUE(Made.Ok()) << Made.Err.toStdString();
    const ProgramRun Run =
        RunScript(Dir.path(), QStringLiteral("join.sh"),
                  QStringLiteral("#!/bin/sh\nset -eu\n") + Commands.mid(1).join(QLatin1Char('\n')));
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString() << Text.toStdString();

    const QString File = Dir.filePath(QStringLiteral("-film `touch pwned`.mkv"));
    EXPECT_EQ(Streams(File, "v", "stream=codec_name"), QStringList{"h264"});
    EXPECT_EQ(Streams(File, "a", "stream=codec_name"), (QStringList{"aac", "ac3"}));
    EXPECT_EQ(Streams(File, "a", "stream_tags=language"), (QStringList{"ger", "eng"}));
    EXPECT_EQ(Streams(File, "s", "stream=codec_name"), QStringList{"dvd_subtitle"});
    EXPECT_EQ(Streams(File, "s", "stream_tags=language"), QStringList{"ger"});
    // The title's chapters where its cells start, as the disc's tables give them.
    QStringList Starts;
    for (const double Start : Job.Source.ChapterSeconds)
        Starts << QString::number(Start, 'f', 6);
    EXPECT_EQ(Starts.size(), 3);
    EXPECT_EQ(ChapterStarts(File), Starts);
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("pwned"))));
    SetAppDirForTests({});
}

} // namespace
