#include "encode_fixture.h"
#include "handbrake_job.h"
#include "hostile_names.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// File names that would run code in a script that took them as they are, run for real
// through the written commands: the programs read exactly the intended files, write only the
// output, and nothing else appears in the folder.
class HostileNamesRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Spec.Width = 128;
        Spec.Height = 96;
        Spec.Frames = 25;
        Spec.BarTop = Spec.BarBottom = 16;
        Spec.WithAudio = true;
        Source = Dir.filePath(QStringLiteral("source.tmp"));
        WriteTestVideo(Source, Spec);
    }

    // A job on Files, which lie in Dir, the script's folder.
    EncodeJob Job(const QStringList& Files) const {
        EncodeJob J = LetterboxedJob(Files[0], Spec, 0.2);
        J.Source.Kind = Files.size() > 1 ? SourceKind::Project : SourceKind::ProgramStream;
        J.Source.Files = Files;
        J.Size = {96, 64, Resizer::Lanczos};
        J.Bitrate.VideoKbps = 200;
        return J;
    }

    // Runs the script of Text as Script in Dir: it succeeds and adds Output alone.
    void ExpectOnlyOutputAdded(const QString& Script, const QString& Text, const QString& Output) {
        QStringList Expected = Listing(Dir.path()) << Script << Output;
        Expected.sort();
        const ProgramRun Run = RunScript(Dir.path(), Script, Text);
        ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
        EXPECT_EQ(Listing(Dir.path()), Expected);
        EXPECT_EQ(ProbeVideo(Dir.filePath(Output)).Frames, Spec.Frames);
    }

    QTemporaryDir Dir;
    TTestVideoSpec Spec;
    QString Source;
};

TEST_F(HostileNamesRun, FfmpegReadsFilesOfEveryNameInOrderAndWritesOnlyItsOutput) {
    // The film split over a file of each name, named relative to the folder the script runs
    // in, with a WAV track and a script of hostile names too.
    const QStringList Names = HostileNames();
    SplitFile(Source, [&] {
        QStringList Paths;
        for (const QString& Name : Names)
            Paths << Dir.filePath(Name);
        return Paths;
    }());
    ASSERT_TRUE(QFile::remove(Source));
    EncodeJob J = Job(Names);
    J.Wav = QStringLiteral("-$(touch pwned) `x`.wav");
    WriteSilentWav(Dir.filePath(J.Wav), 1, 44100);
    const QString Script = QStringLiteral("-o $(touch pwned)\n'; touch pwned '.sh");
    ExpectOnlyOutputAdded(Script, FfmpegCommandText(J, Script),
                          QStringLiteral("-o $(touch pwned)\n'; touch pwned '.avi"));
}

TEST_F(HostileNamesRun, FfmpegReadsOneFileOfAHostileNameByItsFullPath) {
    const QString Name = QStringLiteral("--help $HOME \"q\" `touch pwned`.vob");
    ASSERT_TRUE(QFile::rename(Source, Dir.filePath(Name)));
    const QString Script = QStringLiteral("*glob?[ab] & touch pwned.sh");
    ExpectOnlyOutputAdded(Script,
                          FfmpegCommandText(Job({Dir.filePath(Name)}), Dir.filePath(Script)),
                          QStringLiteral("*glob?[ab] & touch pwned.avi"));
}

TEST_F(HostileNamesRun, HandBrakeReadsOneFileOfAHostileNameAndWritesOnlyItsOutput) {
    const QString Name = QStringLiteral("-i 'x' $(touch pwned)\nline.vob");
    ASSERT_TRUE(QFile::rename(Source, Dir.filePath(Name)));
    const QString Script = QStringLiteral("-o \"$(touch pwned)\" back\\slash.sh");
    ExpectOnlyOutputAdded(Script, HandBrakeText(Job({Name}), Script),
                          QStringLiteral("-o \"$(touch pwned)\" back\\slash.mkv"));
}

} // namespace
