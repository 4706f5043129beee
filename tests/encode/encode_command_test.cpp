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
    static void SetUpTestSuite() {
        Sources = new QTemporaryDir;
        ASSERT_TRUE(Sources->isValid());
        // Two seconds of 176 x 144, enough for two passes to find their rate.
        WriteTestVideo(Clip(), {.Width = 176, .Height = 144, .Frames = 50, .BitRateKbit = 800});
    }
    static void TearDownTestSuite() {
        delete Sources;
        Sources = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Out.isValid()); }

    static QString Clip() { return Sources->filePath(QStringLiteral("clip.vob")); }
    QString Output() const { return Out.filePath(QStringLiteral("clip out.avi")); }

    // The program with Arguments after "encode CLIP".
    static ProgramRun Encode(const QStringList& Arguments) {
        return RunProgram(QStringLiteral(KADREL_EXECUTABLE),
                          QStringList{QStringLiteral("encode"), Clip()} + Arguments);
    }

    static QTemporaryDir* Sources;
    QTemporaryDir Out;
};

QTemporaryDir* EncodeCommand::Sources = nullptr;

TEST_F(EncodeCommand, EncodesTheClipAndComparesItWithTheTarget) {
    const ProgramRun Run =
        Encode({QStringLiteral("-o"), Output(), QStringLiteral("--frame-size"),
                QStringLiteral("160x128"), QStringLiteral("--size"), QStringLiteral("0.06"),
                QStringLiteral("--audio"), QStringLiteral("0"), QStringLiteral("--json")});
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    EXPECT_EQ(Entries(Out.path()), QStringList{QStringLiteral("clip out.avi")});
    const QList<QByteArray> Lines = Run.Out.trimmed().split('\n');
    ASSERT_GE(Lines.size(), 2);
    bool Progressed = false;
    for (const QByteArray& Line : Lines.first(Lines.size() - 1))
        Progressed = Progressed || QJsonDocument::fromJson(Line)
                                           .object()
                                           .value(QStringLiteral("pass_percent"))
                                           .toDouble() > 0;
    EXPECT_TRUE(Progressed) << Run.Out.toStdString();
    const QJsonObject Done = QJsonDocument::fromJson(Lines.last()).object();
    EXPECT_EQ(Done.value(QStringLiteral("event")).toString(), QStringLiteral("done"));
    EXPECT_EQ(Done.value(QStringLiteral("bytes")).toInteger(), QFileInfo(Output()).size());
    // Two passes land a file this small within a fifth of the target.
    EXPECT_LT(std::abs(Done.value(QStringLiteral("deviation_percent")).toDouble()), 20)
        << Run.Out.toStdString();
}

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
    const ProgramRun Run = Encode({QStringLiteral("-o"), Output(), QStringLiteral("--frame-size"),
                                   QStringLiteral("160x128"), QStringLiteral("--bitrate"),
                                   QStringLiteral("300")});
    EXPECT_EQ(Run.Exit, 1);
    EXPECT_TRUE(Run.Err.contains("already exists")) << Run.Err.toStdString();
    ASSERT_TRUE(Existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(Existing.readAll(), "precious");
}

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
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitCode(), 1);
    EXPECT_TRUE(Process.readAllStandardError().contains("install the package \"handbrake-cli\""));
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

} // namespace
