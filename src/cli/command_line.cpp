#include "cli/command_line.h"

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/usage.h"
#include "core/app_paths.h"
#include "core/errors.h"
#include "core/progress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>

namespace {

using CommandRun = void (*)(const CommandArguments&);

struct CommandEntry {
    const char* Name;
    CommandRun Run;
};

// The function of every command the usage names.
constexpr CommandEntry Runs[] = {{"info", RunInfo},         {"frame", RunFrame},
                                 {"autocrop", RunAutocrop}, {"size", RunSize},
                                 {"bitrate", RunBitrate},   {"script", RunScript},
                                 {"encode", RunEncode},     {"stream", RunStream}};

CommandRun RunOf(const QString& Name) {
    for (const CommandEntry& Entry : Runs)
        if (Name == QLatin1String(Entry.Name))
            return Entry.Run;
    return nullptr;
}

bool IsHelp(const QString& Argument) {
    return Argument == QLatin1String("-h") || Argument == QLatin1String("--help") ||
           Argument == QLatin1String("-?") || Argument == QLatin1String("--help-all");
}

bool IsVersion(const QString& Argument) {
    return Argument == QLatin1String("-v") || Argument == QLatin1String("--version");
}

// The message and where to read the right usage; Command is empty for the
// program's own arguments.
int UsageFailure(const QString& Command, const QString& Message) {
    const QString Where = Command.isEmpty() ? QString() : Command + QLatin1Char(' ');
    PrintError((Command.isEmpty() ? Message : Command + QStringLiteral(": ") + Message) +
               QStringLiteral("\nTry \"kadrel %1--help\".").arg(Where));
    return 2;
}

// "kadrel help" and "kadrel help COMMAND".
int RunHelp(const QStringList& Arguments) {
    if (Arguments.size() == 1) {
        PrintOut(ProgramHelp());
        return 0;
    }
    const CommandUsage* Command = FindCommand(Arguments[1]);
    if (!Command || Arguments.size() > 2)
        return UsageFailure({}, QStringLiteral("No command \"%1\"").arg(Arguments.last()));
    PrintOut(CommandHelp(*Command));
    return 0;
}

// Arguments without the program's name.
int RunArguments(const QStringList& Arguments) {
    if (Arguments.value(0) == QLatin1String("help"))
        return RunHelp(Arguments);
    const CommandUsage* Command = FindCommand(Arguments.value(0));
    if (!Command) {
        for (const QString& Argument : Arguments) {
            if (IsVersion(Argument)) {
                PrintOut(QStringLiteral("kadrel " KADREL_VERSION "\n"));
                return 0;
            }
            if (IsHelp(Argument))
                break;
        }
        PrintOut(ProgramHelp());
        return 0;
    }
    try {
        const CommandArguments Parsed(*Command, Arguments.mid(1));
        if (Parsed.helpWanted())
            PrintOut(CommandHelp(*Command));
        else
            RunOf(Command->Name)(Parsed);
        return 0;
    } catch (const UsageError& Error) {
        return UsageFailure(Command->Name, Error.message());
    } catch (const ECancelled& Error) {
        // Stopped by Ctrl+C: the status a shell gives a program that SIGINT ended.
        PrintError(Error.message());
        return 128 + SIGINT;
    } catch (const KadrelError& Error) {
        PrintError(Error.message());
    } catch (const std::exception& Error) {
        PrintError(QString::fromLocal8Bit(Error.what()));
    }
    return 1;
}

} // namespace

bool WantsCommandLine(int argc, char* argv[]) {
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments << QString::fromLocal8Bit(argv[I]);
    if (Arguments.size() < 2)
        return false;
    if (RunOf(Arguments[1]) || Arguments[1] == QLatin1String("help"))
        return true;
    for (qsizetype I = 1; I < Arguments.size(); ++I) {
        if (Arguments[I] == QLatin1String("--"))
            break;
        if (IsHelp(Arguments[I]) || IsVersion(Arguments[I]))
            return true;
    }
    return false;
}

int RunCommandLine(int argc, char* argv[]) {
    // Nothing here draws: the core application needs no display, and QImage
    // reads and writes pictures without one.
    QCoreApplication Application(argc, argv);
    // Taken from the bytes: Qt's own list puts a stand-in for bytes that are
    // not UTF-8, which would name another file.
    QStringList Arguments;
    try {
        for (int I = 1; I < argc; ++I)
            Arguments << FileNameText(argv[I]);
    } catch (const KadrelError& Error) {
        PrintError(Error.message());
        return 1;
    }
    return RunArguments(Arguments);
}

WindowStart ParseWindowArguments(const QStringList& Arguments) {
    QCommandLineParser Parser;
    if (!Parser.parse(Arguments))
        return {{}, UsageFailure({}, Parser.errorText())};
    const QStringList Files = Parser.positionalArguments();
    if (Files.size() > 1)
        return {
            {},
            UsageFailure({}, QStringLiteral("Only one FILE can be opened; \"%1\" is one too many")
                                 .arg(Files[1]))};
    // Named in full, as the open dialog names what it opens.
    return {Files.isEmpty() ? QString() : QFileInfo(Files[0]).absoluteFilePath(), 0};
}
