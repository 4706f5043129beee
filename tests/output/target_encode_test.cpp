#include "encode_fixture.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "qt_printers.h"

#include "bitrate/bitrate.h"
#include "bitrate/container_overhead.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The source's MP2 sound.
constexpr int SourceAudioKbps = 192;

// What ffprobe reads of one field of File's streams or format, one value a line.
QStringList Probe(const QString& File, const char* Select, const char* Entries) {
    QStringList Arguments{QStringLiteral("-v"), QStringLiteral("error")};
    if (*Select)
        Arguments << QStringLiteral("-select_streams") << QLatin1String(Select);
    Arguments << QStringLiteral("-show_entries") << QLatin1String(Entries) << QStringLiteral("-of")
              << QStringLiteral("default=noprint_wrappers=1:nokey=1") << File;
    const ProgramRun Run = RunProgram(QStringLiteral("ffprobe"), Arguments);
    EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString();
    return QString::fromUtf8(Run.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The film of the other encode tests in a target, its bitrates for that target's overhead.
EncodeJob TargetJob(const QString& File, const EncodeTarget& Target, double TargetMB) {
    EncodeJob Job = LetterboxedJob(File, LetterboxedSpec(), TargetMB);
    Job.Target = Target;
    Job.Source.Seconds = LetterboxedSpec().Frames / 25;
    BitrateInput In;
    In.Seconds = LetterboxedSpec().Frames / 25;
    In.Audio = Target.Audio == AudioCodec::Copy ? SourceAudioKbps : 96;
    In.SizeMB = TargetMB;
    In.FrameRate = Fraction(25, 1);
    In.Target = Target;
    Job.Bitrate = JobBitrate(In);
    Job.Bitrate.AudioKbps = int(In.Audio);
    return Job;
}

class TargetEncode : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Sources = new QTemporaryDir;
        ASSERT_TRUE(Sources->isValid());
        // Detail, motion and grain enough that no encoder lands short for want of anything to
        // spend its bits on, with the MP2 sound of a DVD.
        const ProgramRun Made = RunProgram(
            QStringLiteral("ffmpeg"), {"-v",   "error",
                                       "-f",   "lavfi",
                                       "-i",   "testsrc2=size=352x288:rate=25,noise=alls=8:allf=t",
                                       "-f",   "lavfi",
                                       "-i",   "sine=f=440:r=48000",
                                       "-t",   "8",
                                       "-c:v", "mpeg2video",
                                       "-b:v", "6000k",
                                       "-c:a", "mp2",
                                       "-b:a", "192k",
                                       "-f",   "vob",
                                       Film()});
        ASSERT_TRUE(Made.Ok()) << Made.Err.toStdString();
    }
    static void TearDownTestSuite() {
        delete Sources;
        Sources = nullptr;
    }
    static QString Film() { return Sources->filePath(QStringLiteral("film.vob")); }

    static QTemporaryDir* Sources;
    QTemporaryDir Out;
};

QTemporaryDir* TargetEncode::Sources = nullptr;

// Each container and codec a user can choose, encoded for real: the file holds the streams it
// should, runs as long as the film, and lands within 2 % of its target even on an 8-second
// clip, where a rate control has little room; an encoder that misses by more than 1 % runs its
// last pass again (the benchmark measures films of realistic length).
TEST_F(TargetEncode, EveryContainerAndCodecLandsNearItsTargetAndPlays) {
    const struct {
        const char* Name;
        EncodeTarget Target;
        bool HandBrake;
        const char *Video, *Audio;
    } Cases[] = {
        {"ffmpeg, H.264 and AAC in Matroska",
         {Container::Matroska, VideoCodec::H264, AudioCodec::Aac},
         false,
         "h264",
         "aac"},
        {"ffmpeg, H.265 and Opus in MP4",
         {Container::Mp4, VideoCodec::H265, AudioCodec::Opus},
         false,
         "hevc",
         "opus"},
        {"ffmpeg, AV1 and the source's sound in Matroska",
         {Container::Matroska, VideoCodec::Av1, AudioCodec::Copy},
         false,
         "av1",
         "mp2"},
        {"ffmpeg, MPEG-4 Part 2 and MP3 in MP4",
         {Container::Mp4, VideoCodec::Mpeg4, AudioCodec::Mp3},
         false,
         "mpeg4",
         "mp3"},
        {"HandBrake, H.265 and AAC in MP4",
         {Container::Mp4, VideoCodec::H265, AudioCodec::Aac},
         true,
         "hevc",
         "aac"},
        {"HandBrake, AV1 and Opus in Matroska",
         {Container::Matroska, VideoCodec::Av1, AudioCodec::Opus},
         true,
         "av1",
         "opus"},
    };
    const double TargetMB = 0.5;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const EncodeJob Job = TargetJob(Film(), Case.Target, TargetMB);
        const QString Script = Out.filePath(QStringLiteral("film.sh"));
        const QString Text =
            Case.HandBrake ? HandBrakeCommandText(Job, Script) : FfmpegCommandText(Job, Script);
        const ProgramRun Run = RunScript(Out.path(), QStringLiteral("film.sh"), Text);
        ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
        const QString Encoded =
            Out.filePath(QStringLiteral("film.") + InfoOf(Case.Target.Box).Extension);
        EXPECT_EQ(Probe(Encoded, "v:0", "stream=codec_name"), QStringList{Case.Video});
        EXPECT_EQ(Probe(Encoded, "a:0", "stream=codec_name"), QStringList{Case.Audio});
        const QStringList Duration = Probe(Encoded, "", "format=duration");
        ASSERT_EQ(Duration.size(), 1);
        EXPECT_NEAR(Duration[0].toDouble(), 8.0, 0.15);
        const double Target = TargetMB * 1024 * 1024;
        EXPECT_NEAR(double(QFileInfo(Encoded).size()), Target, Target * 0.02)
            << "at " << Job.Bitrate.VideoKbps << " kbit/s";
        EXPECT_EQ(Listing(Out.path()), (QStringList{QFileInfo(Encoded).fileName(), "film.sh"}));
        QFile::remove(Encoded);
    }
}

TEST_F(TargetEncode, AnamorphicKeepsTheCroppedPixelsAndShowsTheChosenShape) {
    EncodeJob Job =
        TargetJob(Film(), {Container::Matroska, VideoCodec::H264, AudioCodec::Aac, true}, 0.5);
    const ProgramRun Run = RunScript(Out.path(), QStringLiteral("film.sh"),
                                     FfmpegCommandText(Job, Out.filePath("film.sh")));
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    // 352 x 224 pixels left by the crop, shown as 320 x 208.
    EXPECT_EQ(Probe(Out.filePath("film.mkv"), "v:0", "stream=width,height,sample_aspect_ratio"),
              (QStringList{"352", "224", "140:143"}));
}

// The Matroska and MP4 overhead models against what the muxers really add around the packets
// of an H.264 and AAC encode (B-frames, so MP4 keeps its composition offsets) of half a minute.
TEST(ContainerOverhead, MatchesWhatTheMuxersAdd) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Streams = Dir.filePath(QStringLiteral("streams.mkv"));
    const ProgramRun Made =
        RunProgram(QStringLiteral("ffmpeg"), {"-v",      "error",
                                              "-f",      "lavfi",
                                              "-i",      "testsrc2=size=320x240:rate=25",
                                              "-f",      "lavfi",
                                              "-i",      "sine=f=440:r=48000",
                                              "-t",      "30",
                                              "-c:v",    "libx264",
                                              "-preset", "veryfast",
                                              "-b:v",    "400k",
                                              "-c:a",    "aac",
                                              "-b:a",    "96k",
                                              Streams});
    ASSERT_TRUE(Made.Ok()) << Made.Err.toStdString();
    for (const Container Box : {Container::Matroska, Container::Mp4}) {
        SCOPED_TRACE(InfoOf(Box).Name.toStdString());
        const QString File = Dir.filePath(QStringLiteral("muxed.") + InfoOf(Box).Extension);
        ASSERT_TRUE(RunProgram(QStringLiteral("ffmpeg"),
                               {"-v", "error", "-i", Streams, "-c", "copy", "-y", File})
                        .Ok());
        qint64 Packets = 0;
        for (const QString& Size : Probe(File, "", "packet=size"))
            Packets += Size.toLongLong();
        const double MeasuredKB = double(QFileInfo(File).size() - Packets) / 1024;
        BitrateInput In;
        In.Seconds = 30;
        In.Audio = 96;
        In.SizeMB = double(QFileInfo(File).size()) / 1024 / 1024;
        In.FrameRate = Fraction(25, 1);
        In.Target = {Box, VideoCodec::H264, AudioCodec::Aac};
        EXPECT_NEAR(double(ContainerOverheadKB(In)), MeasuredKB, MeasuredKB * 0.15);
    }
}

} // namespace
