/*
 * Each test here starts the program through the fixture's Kadrel helper and checks the exit
 * status, standard output and standard error in the Result it returns. The first test walks a
 * table of argument lists. The second compares every command and option listed by Commands() with
 * the --help text and the installed manual page. The third runs the same commands twice, first
 * with no settings file and then with one, and checks that no file appears and that an existing
 * one keeps its bytes and its modification time.
 */
#include "cli_fixture.h"

#include "cli/usage.h"

#include <QFileInfo>

#include <algorithm>

// The command line's help, version, wrong usage and files that cannot be
// opened, as the real program answers them; and what it never writes.

namespace {

class CommandUsageTest : public CommandLineTest {};

// One run's expectation; an empty Out skips the standard output check, while an empty Err requires
// standard error to be empty.
struct UsageCase {
    QStringList Arguments;
    int Status;
    const char* Out; // a line standard output holds
    const char* Err; // what standard error holds
};

TEST_F(CommandUsageTest, AnswersHelpVersionAndWrongUsage) {
    // Gives the info cases an existing file that is not a DVD, so a missing file is not what fails
    // them.
    const QString Text = PutFile("notes.txt", "nothing Kadrel reads\n");
    const UsageCase Cases[] = {
        {{"--version"}, 0, "kadrel " KADREL_VERSION, ""},
        {{"-h"}, 0, "Usage: kadrel [FILE]", ""},
        {{"film.vob", "--help"}, 0, "Usage: kadrel [FILE]", ""},
        {{"help"}, 0, "Commands:", ""},
        {{"help", "bitrate"}, 0, "  --fps RATE", ""},
        {{"info", "--help"}, 0, "Usage: kadrel info FILE [--title N | --program P] [--json]", ""},
        {{"help", "transcode"},
         2,
         "",
         "kadrel: No command \"transcode\"\nTry \"kadrel --help\".\n"},
        {{"help", "encode"}, 0, "Usage: kadrel encode FILE -o OUTPUT", ""},
        {{"info"}, 2, "", "kadrel: info: FILE is missing\nTry \"kadrel info --help\".\n"},
        {{"info", "a.vob", "b.vob"}, 2, "", "info: Unexpected argument \"b.vob\""},
        {{"info", Text, "--bogus"}, 2, "", "info: Unknown option 'bogus'."},
        {{"info", Text, "--title"}, 2, "", "info: Missing value after '--title'."},
        {{"info", Text, "--title", "0"}, 2, "", "--title \"0\" is not a whole number from 1"},
        {{"info", Text}, 1, "", "\"notes.txt\" is no file Kadrel can open"},
        {{"info", Temp("gone.vob")}, 1, "", "gone.vob\" does not exist"},
        {{"info", Files.path()}, 1, "", "holds no DVD"},
        {{"size", "--aspect", "0:9"}, 2, "", "--aspect \"0:9\" is not a ratio"},
        {{"size", "--aspect", "16:9", "--multipliers", "12x16"}, 2, "", "each must be 1, 2, 4"},
        {{"size"}, 2, "", "size: --aspect is missing"},
        {{"bitrate", "--duration", "1:30", "--size", "700", "--fps", "25"},
         2,
         "",
         "--duration \"1:30\" is not a running time H:MM:SS"},
        {{"bitrate", "--duration", "0:00:00", "--size", "700", "--fps", "25"},
         2,
         "",
         "--duration 0:00:00 leaves no time"},
        {{"bitrate", "--duration", "1:30:00", "--size", "-700", "--fps", "25"},
         2,
         "",
         "--size \"-700\" is not a number greater than 0"},
        {{"bitrate", "--duration", "1:30:00", "--size", "700", "--fps", "fast"},
         2,
         "",
         "--fps \"fast\" is not a frame rate"},
        {{"bitrate", "--duration", "1:30:00", "--fps", "25"}, 2, "", "--size is missing"},
    };
    for (const UsageCase& Case : Cases) {
        // Labels any failure with the argument list, since every case shares these same EXPECT
        // lines.
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const Result Run = Kadrel(Case.Arguments);
        EXPECT_EQ(Run.Status, Case.Status);
        const QStringList Lines = QString::fromUtf8(Run.Out).split('\n');
        // The match is a prefix of any whole line, so "kadrel " KADREL_VERSION passes whatever
        // follows the version on that line.
        EXPECT_TRUE(!*Case.Out || std::any_of(Lines.begin(), Lines.end(), [&](const QString& Line) {
            return Line.startsWith(QLatin1String(Case.Out));
        })) << Run.Out.toStdString();
        if (*Case.Err) {
            // This is a substring match, so the expected text may sit after a prefix such as
            // "kadrel: ".
            EXPECT_TRUE(Run.Err.contains(Case.Err)) << Run.Err.toStdString();
        } else {
            EXPECT_TRUE(Run.Err.isEmpty()) << Run.Err.toStdString();
        }
        // A failing run must leave standard output empty, which keeps its messages out of anything
        // piped onward.
        if (Case.Status != 0) {
            EXPECT_TRUE(Run.Out.isEmpty()) << Run.Out.toStdString();
        }
    }
}

TEST_F(CommandUsageTest, HelpAndManualPageNameEveryCommandAndOption) {
    const QString Help = QString::fromUtf8(Kadrel({"--help"}).Out);
    QFile Page(QStringLiteral(KADREL_MAN_PAGE));
    ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
    // roff writes a dash as "\-".
    const QString Manual = QString::fromUtf8(Page.readAll()).replace("\\-", "-");
    for (const CommandUsage& Command : Commands()) {
        SCOPED_TRACE(Command.Name.toStdString());
        // Each name is padded to eight columns between two-space gaps, so "info" must appear as "
        // info      ", with two spaces, info, four pad spaces and two more.
        EXPECT_TRUE(Help.contains(QStringLiteral("  %1  ").arg(Command.Name.leftJustified(8))));
        // The manual must give a bold ".B kadrel NAME" line with the command's synopsis on the
        // very next line.
        EXPECT_TRUE(Manual.contains(
            QStringLiteral(".B kadrel %1\n%2\n").arg(Command.Name, Command.Synopsis)));
        // simplified() folds line breaks and runs of spaces into single spaces, so a wrapped
        // description still matches the simplified Description checked below.
        const QString CommandHelp =
            QString::fromUtf8(Kadrel({Command.Name, "--help"}).Out).simplified();
        for (const OptionUsage& Option : Command.Options) {
            EXPECT_TRUE(CommandHelp.contains(OptionSignature(Option)));
            EXPECT_TRUE(CommandHelp.contains(Option.Description.simplified()));
            EXPECT_TRUE(Manual.contains(OptionSignature(Option)));
        }
    }
}

TEST_F(CommandUsageTest, NeverWritesTheSettingsFile) {
    const QString Vob = Film();
    const QList<QStringList> Runs{
        {"info", Vob},
        {"frame", Vob, "3", Temp("3.png")},
        {"autocrop", Vob, "--frame", "3"},
        {"size", "--aspect", "16:9"},
        {"bitrate", "--duration", "1:30:00", "--size", "700", "--fps", "25"},
    };
    for (const QStringList& Arguments : Runs)
        EXPECT_EQ(Kadrel(Arguments).Status, 0) << Arguments.join(' ').toStdString();
    // The first pass runs without any settings file and checks that each command exits 0 and
    // creates none.
    EXPECT_FALSE(QFile::exists(ProgramSettings())) << "no settings file is made";

    const QByteArray Settings = "[Overhead]\nstandard avi=1\n[Bitrate]\nsize=1400\n";
    WriteTestFile(ProgramSettings(), Settings);
    // The modification time is checked as well, so rewriting identical bytes would still fail the
    // test.
    const QDateTime Written = QFileInfo(ProgramSettings()).lastModified();
    // Exit status is not checked here; only the settings file's bytes and time matter in this
    // pass.
    for (const QStringList& Arguments : Runs)
        Kadrel(Arguments);
    QFile File(ProgramSettings());
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), Settings);
    EXPECT_EQ(QFileInfo(ProgramSettings()).lastModified(), Written);
}

} // namespace
