#include "cli_fixture.h"

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>

// The video libraries sit in a module beside the program, loaded when a video is first opened.
// A copy of the program whose module is missing or broken says so, naming the module and why,
// when it is asked for a video, and still starts its windows and computes without one.

namespace {

class VideoModule : public CommandLineTest {
protected:
    // Runs Program with Arguments in Environment.
    static Result Run(const QStringList& Arguments, const QString& Program,
                      const QProcessEnvironment& Environment) {
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        Process.start(Program, Arguments);
        EXPECT_TRUE(Process.waitForFinished(120000));
        Result Done;
        Done.Status = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
        Done.Out = Process.readAllStandardOutput();
        Done.Err = Process.readAllStandardError();
        return Done;
    }
};

struct ModuleCase {
    const char* Name;
    const char* CopyOf; // a file put in the module's place; null: none, empty: text
    const char* Reason; // what the message says after the module's path
};

// A shared library that exports no entry: zlib, which Qt itself links.
const QString Zlib = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libz.so.1";

TEST_F(VideoModule, MissingOrBrokenModuleIsNamedAndTheCalculatorsStillWork) {
    const ModuleCase Cases[] = {
        {"missing", nullptr, "The file does not exist."},
        {"not a library", "", "invalid ELF header"},
        {"another library", "zlib", "It has no entry KadrelVideoLibrary"},
    };
    const QString Vob = Film();
    for (const ModuleCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Folder;
        const QString Program = Folder.filePath(QStringLiteral("kadrel"));
        const QString Module = Folder.filePath(QStringLiteral("kadrel_video.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXECUTABLE), Program));
        if (Case.CopyOf && *Case.CopyOf)
            ASSERT_TRUE(QFile::copy(Zlib, Module));
        else if (Case.CopyOf)
            WriteTestFile(Module, QByteArray(4096, 'x'));

        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Result Info = Run({"info", Vob}, Program, Environment);
        EXPECT_NE(Info.Status, 0);
        EXPECT_TRUE(Info.Err.contains("The video module " + Module.toUtf8() +
                                      " cannot be loaded, so no video can be opened:"))
            << Info.Err.toStdString();
        EXPECT_TRUE(Info.Err.contains(Case.Reason)) << Info.Err.toStdString();

        const Result Size =
            Run({"size", "--aspect", "16:9", "--width", "720"}, Program, Environment);
        EXPECT_EQ(Size.Status, 0) << Size.Err.toStdString();
        EXPECT_TRUE(Size.Out.contains("720 x 400 pixels")) << Size.Out.toStdString();

        // The windows start and paint (the start-up benchmark's way of ending after that).
        Environment.insert(QStringLiteral("KADREL_QUIT_AFTER_PAINT"), QStringLiteral("1"));
        EXPECT_EQ(Run({}, Program, Environment).Status, 0);
    }
}

} // namespace
