/*
 * Runs the command scripts that the ffmpeg and HandBrake writers produce, and checks the encoded
 * files against the frame codes drawn into the test sources. The sources are built once per suite
 * under the static Sources directory: a disc folder, an ISO image made from that folder, and a
 * transport-stream recording. Each test writes into its own Out directory and removes each encode
 * once it has been checked. The same suite also runs the built kadrel executable directly, to
 * check which inputs it refuses and how a title number picks a program.
 */
#include "core/app_paths.h"
#include "encode_fixture.h"
#include "handbrake_job.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "qt_printers.h"
#include "source/source_probe.h"
#include "test_dvd.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Decides both which writer Encode calls and the name of the file Encode returns.
enum class Writer { Ffmpeg, HandBrake };

// The written commands run for real on a disc whose title set holds two titles in the same VOB
// file, and on a recording of two programs: each encode holds the chosen title's or program's
// pictures, from its first to its last, and nothing else.
class TitleEncode : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Sources = new QTemporaryDir;
        ASSERT_TRUE(Sources->isValid());
        // The disc's scripts call this build's kadrel.
        SetAppDirForTests(QFileInfo(QStringLiteral(KADREL_EXECUTABLE)).path());
        TTestDvdSpec Disc = StandardTestDvd();
        // Only the first title set is kept, so the title test's Sets[0] describes every title on
        // the disc.
        Disc.Sets.resize(1);
        WriteTestDvd(Folder(), Sources->filePath(QStringLiteral("pieces")), Disc);
        // The image is made from the folder written just above, so the two calls must stay in this
        // order.
        WriteTestDvdImage(Folder(), Image());
        WriteTestVideo(Recording(), RecordingSpec());
    }
    static void TearDownTestSuite() {
        // Cleared so that later suites in the same test binary do not resolve kadrel through this
        // build's path.
        SetAppDirForTests({});
        delete Sources;
        Sources = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Out.isValid()); }

    static QString Folder() { return Sources->filePath(QStringLiteral("disc")); }
    static QString Image() { return Sources->filePath(QStringLiteral("disc.iso")); }
    static QString Recording() { return Sources->filePath(QStringLiteral("two.ts")); }
    // Programs 101 and 102, frame codes from 1 and from 501, and 103 of H.264 video.
    static TTestVideoSpec RecordingSpec() {
        TTestVideoSpec Spec{.Width = 352, .Height = 288, .Frames = 50};
        Spec.Container = TTestContainer::Transport;
        Spec.WithAudio = true;
        // Each entry gives the program number and codec, and the frame code that program's first
        // picture carries.
        Spec.Programs = {{101, {}, TTestCodec::Mpeg2, 1},
                         {102, {}, TTestCodec::Mpeg2, 501},
                         {103, {}, TTestCodec::H264, 901}};
        return Spec;
    }

    // A job that keeps the whole picture at its size, so the frame codes stay readable.
    static EncodeJob WholePictureJob(const SourceInfo& Source) {
        EncodeJob Job;
        Job.Source = Source;
        Job.Size = {Source.Width, Source.Height, Resizer::Bilinear};
        // Fixed bitrates are used instead of values derived from a target size, because only the
        // pictures' content is checked.
        Job.Bitrate = {3000, 128, 0};
        return Job;
    }

    // Runs the script Which writes for Job and gives the encoded file.
    QString Encode(const EncodeJob& Job, Writer Which) {
        // Each call overwrites the same job.sh, so job.sh is the only file that should remain
        // after the encodes are removed.
        const QString Name = QStringLiteral("job.sh");
        const QString Script = Out.filePath(Name);
        const QString Text =
            Which == Writer::Ffmpeg ? FfmpegCommandText(Job, Script) : HandBrakeText(Job, Script);
        const ProgramRun Run = RunScript(Out.path(), Name, Text);
        // On failure the script text is printed with stderr, and the path is still returned, so
        // the probes that follow will fail as well.
        EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString() << Text.toStdString();
        // The output name depends only on Which and must match the file the written script
        // creates.
        return Out.filePath(Which == Writer::Ffmpeg ? QStringLiteral("job.avi")
                                                    : QStringLiteral("job.mkv"));
    }

    // The frame code of frame Index of the encode, read as piece Piece of the disc lays it out.
    static int CodeAt(const QString& Encoded, const TTestVideoSpec& Spec, qint64 Index) {
        // Decodes the frame at Index, using Spec's width and shown height so the frame code is
        // read at the position Spec draws it.
        return ReadFrameNumber(EncodedFrame(Encoded, Spec.Width, TestShownHeight(Spec), Index),
                               Spec);
    }

    static ProgramRun Kadrel(const QStringList& Arguments) {
        return RunProgram(QStringLiteral(KADREL_EXECUTABLE), Arguments);
    }

    static QTemporaryDir* Sources;
    QTemporaryDir Out;
};

QTemporaryDir* TitleEncode::Sources = nullptr;

// Every combination of disc form, title and writer is encoded: two of each, eight encodes in all.
TEST_F(TitleEncode, EachTitleOfFolderAndImageEncodesItsOwnPicturesForItsOwnLength) {
    // Title 1 plays a piece of 75 frames, then a letterboxed one of 50; title 2, in the same
    // VOB file after them, a piece of 25.
    const TTestDvdTitleSet Set = StandardTestDvd().Sets[0];
    const struct {
        int Title;
        qint64 Frames;
        TTestDvdPiece First, Last;
        int LastCode;
    } Titles[] = {{1, 125, Set.Titles[0].Pieces.front(), Set.Titles[0].Pieces.back(), 50},
                  {2, 25, Set.Titles[1].Pieces.front(), Set.Titles[1].Pieces.back(), 25}};
    for (const QString& Disc : {Folder(), Image()})
        for (const auto& Title : Titles)
            for (const Writer Which : {Writer::Ffmpeg, Writer::HandBrake}) {
                SCOPED_TRACE(QStringLiteral("%1 title %2 with %3")
                                 .arg(QFileInfo(Disc).fileName())
                                 .arg(Title.Title)
                                 .arg(Which == Writer::Ffmpeg ? "ffmpeg" : "HandBrake")
                                 .toStdString());
                const EncodeJob Job = WholePictureJob(ProbeSource(Disc, {}, Title.Title));
                const QString Encoded = Encode(Job, Which);
                const VideoProbe Probe = ProbeVideo(Encoded);
                // A tolerance of one frame allows for a writer gaining or losing a picture at a
                // cut.
                EXPECT_NEAR(Probe.Frames, Title.Frames, 1);
                // The first and last frames are read with the specs of their own pieces, because
                // the letterboxed piece places the picture differently.
                EXPECT_EQ(CodeAt(Encoded, TestDvdPieceSpec(Set, Title.First), 0), 1);
                EXPECT_EQ(CodeAt(Encoded, TestDvdPieceSpec(Set, Title.Last), Probe.Frames - 1),
                          Title.LastCode);
                QFile::remove(Encoded);
            }
}

TEST_F(TitleEncode, EachProgramOfARecordingEncodesItsOwnPictures) {
    const TTestVideoSpec Spec = RecordingSpec();
    // Program 103 is not encoded here; the refusal test expects kadrel to reject it.
    for (const int Program : {101, 102})
        for (const Writer Which : {Writer::Ffmpeg, Writer::HandBrake}) {
            SCOPED_TRACE(Program);
            SCOPED_TRACE(Which == Writer::Ffmpeg ? "ffmpeg" : "HandBrake");
            const QString Encoded =
                Encode(WholePictureJob(ProbeSource(Recording(), {}, Program)), Which);
            // Program 102 starting at code 501 shows that the chosen program was encoded, not
            // simply the first one in the stream.
            EXPECT_EQ(CodeAt(Encoded, Spec, 0), Program == 101 ? 1 : 501);
            QFile::remove(Encoded);
        }
    // Nothing but the encode is left beside it.
    EXPECT_EQ(Listing(Out.path()), QStringList{QStringLiteral("job.sh")});
}

TEST_F(TitleEncode, RefusesWhatCannotBeEncodedWithAClearMessage) {
    // A disc copied from an encrypted one without decrypting it.
    const QString Scrambled = Sources->filePath(QStringLiteral("scrambled"));
    ASSERT_TRUE(QDir().mkpath(Scrambled + QStringLiteral("/VIDEO_TS")));
    // Only the plain files of VIDEO_TS are copied; ScrambleVob then changes the copy, and the
    // source disc stays untouched.
    for (const QString& Name : QDir(Folder() + QStringLiteral("/VIDEO_TS")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(Folder() + QStringLiteral("/VIDEO_TS/") + Name,
                                Scrambled + QStringLiteral("/VIDEO_TS/") + Name));
    ScrambleVob(Scrambled + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB"));

    const QString Script = Out.filePath(QStringLiteral("job.sh"));
    const struct {
        QStringList Arguments;
        const char* Message;
    } Cases[] = {
        {{QStringLiteral("stream"), Folder(), QStringLiteral("--title"), QStringLiteral("9")},
         "title 9"},
        {{QStringLiteral("stream"), Scrambled}, "This DVD is encrypted"},
        {{QStringLiteral("script"), Recording(), QStringLiteral("--program"), QStringLiteral("103"),
          QStringLiteral("--format"), QStringLiteral("ffmpeg"), QStringLiteral("--frame-size"),
          QStringLiteral("352x288"), QStringLiteral("--bitrate"), QStringLiteral("1000"),
          QStringLiteral("-o"), Script},
         "103"},
        {{QStringLiteral("script"), Recording(), QStringLiteral("--title"), QStringLiteral("4"),
          QStringLiteral("--format"), QStringLiteral("ffmpeg"), QStringLiteral("--frame-size"),
          QStringLiteral("352x288"), QStringLiteral("--bitrate"), QStringLiteral("1000"),
          QStringLiteral("-o"), Script},
         "no title 4"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun Run = Kadrel(Case.Arguments);
        // Each refusal must exit with 1, name the problem on stderr, and print nothing on stdout.
        EXPECT_EQ(Run.Exit, 1);
        EXPECT_TRUE(Run.Err.contains(Case.Message)) << Run.Err.toStdString();
        EXPECT_TRUE(Run.Out.isEmpty());
    }
    // Neither refused script command may leave a partly written script at its -o path.
    EXPECT_FALSE(QFileInfo::exists(Script));
}

TEST_F(TitleEncode, TitleSelectsARecordingsProgramByInfosRow) {
    const QString Script = Out.filePath(QStringLiteral("job.sh"));
    const ProgramRun Run =
        Kadrel({QStringLiteral("script"), Recording(), QStringLiteral("--title"),
                QStringLiteral("2"), QStringLiteral("--format"), QStringLiteral("ffmpeg"),
                QStringLiteral("--frame-size"), QStringLiteral("352x288"),
                QStringLiteral("--bitrate"), QStringLiteral("1000"), QStringLiteral("-o"), Script});
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    QFile File(Script);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // On a recording, --title 2 selects the second program row, here program 102, and the script
    // maps that program's first video stream.
    EXPECT_TRUE(File.readAll().contains("-map 0:p:102:v:0"));
}

} // namespace
