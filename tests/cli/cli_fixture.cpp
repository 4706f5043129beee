/*
 * Runs the built program as a child process for the command-line tests and returns its exit status
 * and output. On first use the program and its video module are copied into a temporary folder
 * that lasts for the whole run. The run helpers and the settings path both resolve through that
 * folder. SetUp deletes the settings file there before a test runs anything.
 */
#include "cli_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace {

// The built program and its video module, copied once into a folder of their own.
const QTemporaryDir& ProgramFolder() {
    // Because these are statics, the folder and the copies are made on the first call and reused
    // by every later one.
    static QTemporaryDir Folder;
    static const bool Copied =
        QFile::copy(QStringLiteral(KADREL_EXECUTABLE), Folder.filePath(QStringLiteral("kadrel"))) &&
        QFile::copy(QStringLiteral(KADREL_VIDEO_MODULE),
                    Folder.filePath(QStringLiteral("kadrel_video.so")));
    EXPECT_TRUE(Copied);
    return Folder;
}

CommandLineTest::Result RunProgram(const QStringList& Arguments, const QString& Folder,
                                   bool Windows) {
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // The display variables are removed so a plain run cannot reach a display; only KadrelWindows
    // puts back the offscreen platform.
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        Environment.remove(QLatin1String(Name));
    if (Windows)
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Process.setProcessEnvironment(Environment);
    if (!Folder.isEmpty())
        Process.setWorkingDirectory(Folder);
    Process.start(CommandLineTest::ProgramCopy(), Arguments);
    // After 120 s the wait gives up, and the timeout counts as a failure, yet the status and
    // output are still read.
    EXPECT_TRUE(Process.waitForFinished(120000)) << Arguments.join(' ').toStdString();
    CommandLineTest::Result Result;
    // A crash gives -1 instead of an exit code.
    Result.Status = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Result.Out = Process.readAllStandardOutput();
    Result.Err = Process.readAllStandardError();
    return Result;
}

} // namespace

QJsonObject CommandLineTest::Result::Json() const {
    // Output that is not a JSON object gives an empty object, so lookups on it find nothing.
    return QJsonDocument::fromJson(Out).object();
}

void CommandLineTest::SetUp() {
    CropWindowTest::SetUp();
    // Deleting the settings file keeps an earlier test's settings out of this test's runs.
    QFile::remove(ProgramSettings());
}

CommandLineTest::Result CommandLineTest::Kadrel(const QStringList& Arguments,
                                                const QString& Folder) {
    return RunProgram(Arguments, Folder, false);
}

CommandLineTest::Result CommandLineTest::KadrelWindows(const QStringList& Arguments) {
    return RunProgram(Arguments, {}, true);
}

QString CommandLineTest::ProgramCopy() {
    return ProgramFolder().filePath(QStringLiteral("kadrel"));
}

QString CommandLineTest::ProgramSettings() {
    return ProgramFolder().filePath(QStringLiteral("kadrel2.ini"));
}

void CommandLineTest::PutBothSettings(const QByteArray& Text) {
    WriteTestFile(ProgramSettings(), Text);
    Put(Text);
    // The restart comes after both writes so the windows read the new text as at a start.
    Restart();
}
