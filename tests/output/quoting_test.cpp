/*
 * Runs the quoting helpers' output through the programs that read it and compares what comes back
 * with what went in. Every hostile name passes through sh and bash by way of ShellWord and
 * ShellWords, and through Python's ast.literal_eval by way of PythonString; each must return
 * unchanged. Tables fix the exact text written for plain and special words. CheckName's refusals
 * are checked through each quoting function, along with ArgumentPath's handling of relative paths.
 */
#include "output/quoting.h"

#include "core/errors.h"
#include "hostile_names.h"
#include "program_run.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The arguments a shell hands to printf when it reads Words, one by one.
QStringList ShellReads(const QString& Shell, const QString& Words, const QString& Folder) {
    // printf '%s\000' prints each argument it gets followed by a NUL, so arguments holding blanks
    // or line breaks split back exactly. Words is appended unquoted, so the shell parses it as a
    // script would. It runs in Folder, so any command a name smuggled in would leave a file there.
    const ProgramRun Run = RunProgram(
        Shell, {QStringLiteral("-c"), QStringLiteral("printf '%s\\000' ") + Words}, Folder);
    EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString();
    QStringList Read;
    for (const QByteArray& Part : Run.Out.split('\0'))
        Read << QString::fromUtf8(Part);
    // The output ends with a NUL, so the split's last part is empty; dropping it leaves one entry
    // per argument.
    Read.removeLast(); // after the last NUL
    return Read;
}

TEST(ShellWord, EveryHostileNameReachesTheProgramAsOneUnchangedArgument) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QStringList Names = HostileNames();
    // dash for POSIX shells, bash for the scripts Kadrel writes.
    for (const char* Shell : {"sh", "bash"}) {
        // The whole list as one command line must come back in order, with no name split apart or
        // merged with its neighbour.
        EXPECT_EQ(ShellReads(QLatin1String(Shell), ShellWords(Names), Dir.path()), Names) << Shell;
        for (const QString& Name : Names)
            EXPECT_EQ(ShellReads(QLatin1String(Shell), ShellWord(Name), Dir.path()),
                      QStringList{Name})
                << Name.toStdString();
    }
    // Nothing ran: no file was made.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// The first five words hold only characters a shell leaves alone and are written bare. The empty
// word becomes '' so it still counts as an argument. "?", "~" and "$" would glob or expand, so
// they are quoted. In "it's" the quote closes the quoted part, an escaped quote follows, and the
// quoted part reopens.
TEST(ShellWord, LeavesPlainWordsAsTheyAreAndQuotesTheRest) {
    const struct {
        const char* Word;
        const char* Written;
    } Cases[] = {
        {"-map", "-map"},
        {"0:v:0", "0:v:0"},
        {"/video/film_1.vob", "/video/film_1.vob"},
        {"crop=704:568:8:2,scale=640:352:flags=bicubic:param0=1/3",
         "crop=704:568:8:2,scale=640:352:flags=bicubic:param0=1/3"},
        {"946k", "946k"},
        {"", "''"},
        {"0:a:0?", "'0:a:0?'"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"~", "'~'"},
        {"$x", "'$x'"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ShellWord(QString::fromUtf8(Case.Word)), QString::fromUtf8(Case.Written))
            << Case.Word;
}

TEST(PythonString, EveryHostileNameReadsBackUnchangedWithPythonsLiteralParser) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QStringList Names = HostileNames();
    // One literal and one newline per name; the Python side splits on "\n" and drops the empty
    // piece after the last newline.
    QByteArray Literals;
    for (const QString& Name : Names)
        Literals += PythonString(Name).toUtf8() + '\n';
    const QString Path = Dir.filePath(QStringLiteral("literals.txt"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Literals);
    File.close();
    // One literal a line (a literal holds no raw line break), handed back as
    // JSON in ASCII so nothing is lost on the way.
    const ProgramRun Run = RunProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import ast, json, sys\n"
                        "lines = open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]\n"
                        "print(json.dumps([ast.literal_eval(l) for l in lines]))\n"),
         Path});
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    QStringList Read;
    for (const QJsonValue& Value : QJsonDocument::fromJson(Run.Out).array())
        Read << Value.toString();
    EXPECT_EQ(Read, Names);
}

TEST(PythonString, EscapesQuotesBackslashesAndUnprintableCharacters) {
    EXPECT_EQ(PythonString(QStringLiteral("/v/film.d2v")), "'/v/film.d2v'");
    // Inside the single-quoted literal, the single quote and the backslash are escaped, while the
    // double quote is left as it is.
    EXPECT_EQ(PythonString(QStringLiteral("a'b\\c\"d")), "'a\\'b\\\\c\"d'");
    // Newline, return and tab take their short escapes; the other control character and DEL become
    // \x escapes.
    EXPECT_EQ(PythonString(QStringLiteral("a\nb\rc\td\x01\x7f")), "'a\\nb\\rc\\td\\x01\\x7f'");
    EXPECT_EQ(PythonString(QStringLiteral("caf\u00e9\u2028\u00a0")), "'caf\u00e9\\u2028\u00a0'");
}

// A NUL and a lone high surrogate (0xd800 with no low half) are the two refused cases. Each of the
// four functions must throw KadrelError, and the message quotes the name it refused.
TEST(CheckName, RefusesWhatNoFileNameHolds) {
    const QString Nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString Broken = QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b");
    for (const QString& Name : {Nul, Broken}) {
        EXPECT_THROW(CheckName(Name), KadrelError);
        EXPECT_THROW(ShellWord(Name), KadrelError);
        EXPECT_THROW(PythonString(Name), KadrelError);
        EXPECT_THROW(AvsString(Name), KadrelError);
    }
    try {
        CheckName(Nul);
        ADD_FAILURE() << "accepted a NUL";
    } catch (const KadrelError& Error) {
        EXPECT_EQ(Error.message(), QStringLiteral("The name \"%1\" cannot be written into the "
                                                  "script: it contains a NUL character")
                                       .arg(Nul));
    }
    // An emoji outside the BMP is a valid surrogate pair and passes.
    EXPECT_NO_THROW(CheckName(QStringLiteral("\U0001F600 fine")));
}

// A relative path gets "./" so that a leading dash, or a colon before any slash as in "http:",
// reads as part of a path rather than as an option or a protocol prefix; absolute paths and "sub/"
// paths are only prefixed where they are relative.
TEST(ArgumentPath, KeepsAbsolutePathsAndLeadsRelativeOnesWithTheCurrentFolder) {
    EXPECT_EQ(ArgumentPath(QStringLiteral("/v/-film.vob")), "/v/-film.vob");
    EXPECT_EQ(ArgumentPath(QStringLiteral("-film.vob")), "./-film.vob");
    EXPECT_EQ(ArgumentPath(QStringLiteral("http:film.vob")), "./http:film.vob");
    EXPECT_EQ(ArgumentPath(QStringLiteral("sub/film.vob")), "./sub/film.vob");
}

} // namespace
