#include "encode_fixture.h"
#include "handbrake_job.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "qt_printers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The written commands run for real on generated video: ffmpeg and HandBrake read what the
// scripts tell them and the files they write are measured.
class EncodeRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Sources = new QTemporaryDir;
        ASSERT_TRUE(Sources->isValid());
        WriteTestVideo(Film(), LetterboxedSpec());
        // A project of three files at 29.97 f/s, split where a DVD splits its VOBs.
        TTestVideoSpec Ntsc = LetterboxedSpec();
        Ntsc.FrameRate = TTestFrameRate::Fps29_97;
        Ntsc.Frames = 120;
        const QString Whole = Sources->filePath(QStringLiteral("ntsc.vob"));
        WriteTestVideo(Whole, Ntsc);
        SplitFile(Whole, Parts());
    }
    static void TearDownTestSuite() {
        delete Sources;
        Sources = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Out.isValid()); }

    static QString Film() { return Sources->filePath(QStringLiteral("film.vob")); }
    static QStringList Parts() {
        return {Sources->filePath(QStringLiteral("VTS_01_1.VOB")),
                Sources->filePath(QStringLiteral("VTS_01_2.VOB")),
                Sources->filePath(QStringLiteral("VTS_01_3.VOB"))};
    }
    // The job on the project of Parts.
    static EncodeJob ProjectJob() {
        TTestVideoSpec Spec = LetterboxedSpec();
        Spec.Frames = 120;
        EncodeJob Job = LetterboxedJob(Parts()[0], Spec, 0.5);
        Job.Source.Kind = SourceKind::Project;
        Job.Source.Path = Sources->filePath(QStringLiteral("ntsc.d2v"));
        Job.Source.Files = Parts();
        Job.Source.FrameRate = Fraction(30000, 1001);
        return Job;
    }

    // The encode's first frame is the crop window's preview of the source's first frame, and
    // clearly not that of the second.
    static void ExpectFirstFrame(const QString& Encoded, const EncodeJob& Job) {
        const QImage First = FirstFrame(Encoded, Job.Size.Width, Job.Size.Height);
        ASSERT_FALSE(First.isNull());
        EXPECT_LT(WorstBlockDifference(First, Preview(SourceFrame(Film(), 1), Job)), 24);
        EXPECT_GT(WorstBlockDifference(First, Preview(SourceFrame(Film(), 2), Job)), 60);
    }

    QString Script(const char* Name) const { return Out.filePath(QLatin1String(Name)); }

    static QTemporaryDir* Sources;
    QTemporaryDir Out;
};

QTemporaryDir* EncodeRun::Sources = nullptr;

TEST_F(EncodeRun, FfmpegLandsTheCroppedFilmAtTheTargetSize) {
    const double TargetMB = 0.3;
    const EncodeJob Job = LetterboxedJob(Film(), LetterboxedSpec(), TargetMB);
    const ProgramRun Run =
        RunScript(Out.path(), QStringLiteral("film.sh"), FfmpegCommandText(Job, Script("film.sh")));
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    const QString Encoded = Out.filePath(QStringLiteral("film.avi"));
    ExpectEncoded(Encoded, Job, "25/1", 200, 48000);
    ExpectFirstFrame(Encoded, Job);
    // The video lands at its bitrate; the whole file at the target, give or take the few kB
    // of headers that the calculator's overhead model leaves out.
    const double Seconds = LetterboxedSpec().Frames / 25.0;
    const double Video = double(Job.Bitrate.VideoKbps) * 1000 / 8 * Seconds;
    EXPECT_NEAR(double(StreamBytes(Encoded, "v:0")), Video, Video * 0.03);
    const double Target = TargetMB * 1024 * 1024;
    EXPECT_NEAR(double(QFileInfo(Encoded).size()), Target, Target * 0.04)
        << "at " << Job.Bitrate.VideoKbps << " kbit/s";
    // The first pass's statistics are gone with the script.
    EXPECT_EQ(Listing(Out.path()), (QStringList{"film.avi", "film.sh"}));

    // Run again, it keeps the encode and says why.
    const ProgramRun Again = RunProgram(Script("film.sh"), {}, Out.path());
    EXPECT_EQ(Again.Exit, 1);
    EXPECT_TRUE(Again.Err.contains("film.avi exists already")) << Again.Err.toStdString();
}

TEST_F(EncodeRun, FfmpegReadsAProjectsFilesInOrderAndTakesTheWavForItsSound) {
    EncodeJob Job = ProjectJob();
    Job.Wav = Out.filePath(QStringLiteral("film.wav"));
    WriteSilentWav(Job.Wav, 4, 44100);
    const ProgramRun Run =
        RunScript(Out.path(), QStringLiteral("film.sh"), FfmpegCommandText(Job, Script("film.sh")));
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    // The WAV track at 44.1 kHz replaces the source's 48 kHz sound.
    ExpectEncoded(Out.filePath(QStringLiteral("film.avi")), Job, "30000/1001", 120, 44100);
}

TEST_F(EncodeRun, HandBrakeEncodesTheCroppedFilmAtTheChosenSizeAndRate) {
    const EncodeJob Job = LetterboxedJob(Film(), LetterboxedSpec(), 0.6);
    const ProgramRun Run =
        RunScript(Out.path(), QStringLiteral("film.sh"), HandBrakeText(Job, Script("film.sh")));
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    const QString Encoded = Out.filePath(QStringLiteral("film.mkv"));
    ExpectEncoded(Encoded, Job, "25/1", 200, 48000);
    ExpectFirstFrame(Encoded, Job);
}

TEST_F(EncodeRun, HandBrakeJoinsAProjectsFilesAndLeavesNoJoinedFileBehind) {
    const EncodeJob Job = ProjectJob();
    const ProgramRun Run =
        RunScript(Out.path(), QStringLiteral("film.sh"), HandBrakeText(Job, Script("film.sh")));
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    ExpectEncoded(Out.filePath(QStringLiteral("film.mkv")), Job, "30000/1001", 120, 48000);
    EXPECT_EQ(Listing(Out.path()), (QStringList{"film.mkv", "film.sh"}));
}

} // namespace
