/*
 * Runs the built program's encode command as a child process, the way a user would, and checks its
 * exit code, its JSON lines, its error text and the files it leaves. The suite writes one clip
 * into a shared temporary folder before the first test and removes it after the last. Each test
 * writes only into its own Out folder, which starts empty, so counting its entries shows any
 * leftover work files. Two tests start the process themselves, one to change its search path and
 * one to signal it while it runs.
 */
#include "encode/encode_progress.h"
#include "program_run.h"
#include "qt_printers.h"
#include "stand_in.h"
#include "test_video.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// kadrel encode run as the user runs it, with the real ffmpeg tool on a short
// generated clip.
class EncodeCommand : public ::testing::Test {
protected:
    // Runs once before the first test, and every test reads the clip written here. A failed
    // assertion returns from the setup before the clip is written.
    static void SetUpTestSuite() {
        Sources = new QTemporaryDir;
        ASSERT_TRUE(Sources->isValid());
        // Two seconds of 176 x 144 with grain, enough for two passes to find their rate and
        // too busy for the encoders to stay under it.
        WriteTestVideo(
            Clip(), {.Width = 176, .Height = 144, .Frames = 50, .Noise = 12, .BitRateKbit = 800});
    }
    // Deleting the folder removes the clip with it. The pointer is reset so nothing refers to the
    // deleted folder.
    static void TearDownTestSuite() {
        delete Sources;
        Sources = nullptr;
    }
    // Out is made anew for every test and removed after it, so each test starts with an empty
    // folder.
    void SetUp() override { ASSERT_TRUE(Out.isValid()); }

    static QString Clip() { return Sources->filePath(QStringLiteral("clip.vob")); }
    // The name holds a space, so it has to reach the program as one argument.
    QString Output() const { return Out.filePath(QStringLiteral("clip out.avi")); }

    // The program with Arguments after "encode CLIP".
    static ProgramRun Encode(const QStringList& Arguments) {
        return RunProgram(QStringLiteral(KADREL_EXECUTABLE),
                          QStringList{QStringLiteral("encode"), Clip()} + Arguments);
    }

    static QTemporaryDir* Sources;
    QTemporaryDir Out;
};

// A static member is defined outside the class; it stays null until SetUpTestSuite runs.
QTemporaryDir* EncodeCommand::Sources = nullptr;

TEST_F(EncodeCommand, EncodesTheClipWithEitherEncoderAndComparesItWithTheTarget) {
    // Both formats write into the same Out folder, so the count at the end covers both outputs.
    for (const char* Format : {"ffmpeg", "handbrake"}) {
        SCOPED_TRACE(Format);
        const QString Name = QStringLiteral("clip %1.video").arg(QLatin1String(Format));
        const QString Output = Out.filePath(Name);
        const ProgramRun Run =
            Encode({QStringLiteral("-o"), Output, QStringLiteral("--format"), QLatin1String(Format),
                    QStringLiteral("--frame-size"), QStringLiteral("160x128"),
                    QStringLiteral("--size"), QStringLiteral("0.06"), QStringLiteral("--audio"),
                    QStringLiteral("0"), QStringLiteral("--json")});
        ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
        EXPECT_TRUE(Entries(Out.path()).contains(Name));
        // With --json the program writes one JSON object per line: every line but the last is a
        // progress report, and the last is the done event.
        const QList<QByteArray> Lines = Run.Out.trimmed().split('\n');
        ASSERT_GE(Lines.size(), 2);
        bool Progressed = false;
        // first(size − 1) skips the done line. One report with a positive pass_percent is enough.
        for (const QByteArray& Line : Lines.first(Lines.size() - 1))
            Progressed = Progressed || QJsonDocument::fromJson(Line)
                                               .object()
                                               .value(QStringLiteral("pass_percent"))
                                               .toDouble() > 0;
        EXPECT_TRUE(Progressed) << Run.Out.toStdString();
        const QJsonObject Done = QJsonDocument::fromJson(Lines.last()).object();
        EXPECT_EQ(Done.value(QStringLiteral("event")).toString(), QStringLiteral("done"));
        // The size the program reports must match the file on disk.
        EXPECT_EQ(Done.value(QStringLiteral("bytes")).toInteger(), QFileInfo(Output).size());
        // Two passes land even a file this small within a fifth of the target.
        EXPECT_LT(std::abs(Done.value(QStringLiteral("deviation_percent")).toDouble()), 20)
            << Run.Out.toStdString();
    }
    // Nothing but the two videos is left beside them.
    EXPECT_EQ(Entries(Out.path()).size(), 2);
}

// Exit status 2 marks wrong usage, here a missing -o and the "avs" format. An output that already
// exists gives status 1 and keeps its contents.
TEST_F(EncodeCommand, RefusesWrongUsageAndAnExistingOutput) {
    const ProgramRun NoOutput = Encode({QStringLiteral("--frame-size"), QStringLiteral("160x128"),
                                        QStringLiteral("--bitrate"), QStringLiteral("300")});
    EXPECT_EQ(NoOutput.Exit, 2) << NoOutput.Err.toStdString();
    const ProgramRun Script =
        Encode({QStringLiteral("-o"), Output(), QStringLiteral("--format"), QStringLiteral("avs"),
                QStringLiteral("--frame-size"), QStringLiteral("160x128"),
                QStringLiteral("--bitrate"), QStringLiteral("300")});
    EXPECT_EQ(Script.Exit, 2) << Script.Err.toStdString();

    QFile Existing(Output());
    ASSERT_TRUE(Existing.open(QIODevice::WriteOnly));
    Existing.write("precious");
    Existing.close();
    const ProgramRun Run =
        Encode({QStringLiteral("-o"), Output(), QStringLiteral("--frame-size"),
                QStringLiteral("160x128"), QStringLiteral("--bitrate"), QStringLiteral("300")});
    EXPECT_EQ(Run.Exit, 1);
    EXPECT_TRUE(Run.Err.contains("already exists")) << Run.Err.toStdString();
    ASSERT_TRUE(Existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(Existing.readAll(), "precious");
}

// The search path is Out, which is still empty, so neither encoder can be found and nothing may be
// written.
TEST_F(EncodeCommand, NamesTheMissingEncodersPackage) {
    // A search path without the encoders.
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("PATH"), Out.path());
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(KADREL_EXECUTABLE),
                  {QStringLiteral("encode"), Clip(), QStringLiteral("-o"), Output(),
                   QStringLiteral("--format"), QStringLiteral("handbrake"),
                   QStringLiteral("--frame-size"), QStringLiteral("160x128"),
                   QStringLiteral("--bitrate"), QStringLiteral("300")});
    // waitForFinished returns false after 60 s, failing the test instead of hanging it.
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitCode(), 1);
    EXPECT_TRUE(Process.readAllStandardError().contains("install the package \"handbrake-cli\""));
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

TEST_F(EncodeCommand, StopsOnSigtermAndLeavesNothing) {
    // An ffmpeg that reports its first progress and then waits to be killed.
    QTemporaryDir Tools;
    ASSERT_TRUE(Tools.isValid());
    WriteStandIn(Tools, QStringLiteral("ffmpeg"),
                 "printf 'out_time_us=500000\\nprogress=continue\\n'\nexec sleep 1000\n");
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("PATH"),
                       Tools.path() + QLatin1Char(':') + Environment.value(QStringLiteral("PATH")));
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(KADREL_EXECUTABLE),
                  {QStringLiteral("encode"), Clip(), QStringLiteral("-o"), Output(),
                   QStringLiteral("--frame-size"), QStringLiteral("160x128"),
                   QStringLiteral("--bitrate"), QStringLiteral("300"), QStringLiteral("--json")});
    // The encoder's first report: it runs.
    QByteArray Said;
    // Stdout arrives in pieces, so it is gathered until the JSON for pass 1 shows up. Each wait
    // fails the test after 60 s without data.
    while (!Said.contains("\"pass\":1")) {
        ASSERT_TRUE(Process.waitForReadyRead(60000)) << Said.toStdString();
        Said += Process.readAllStandardOutput();
    }
    // terminate sends SIGTERM. A normal exit with status 1 means the program handled the signal
    // itself rather than being killed by it, and the empty Out shows no work folder or partial
    // output was left.
    Process.terminate();
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process.exitCode(), 1);
    EXPECT_TRUE(Process.readAllStandardError().contains("Cancelled"));
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

} // namespace
