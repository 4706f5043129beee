#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the command line offers, written once: the parser takes its options
// from here, --help prints it, and the man page kadrel.1 is made from it at
// build time, so the three never disagree.

struct ArgumentUsage {
    QString Name; // "FILE"
    QString Description;
};

struct OptionUsage {
    QStringList Names; // {"o", "output"}: one-letter names are given with one dash
    QString Value;     // "N"; empty for an option that takes no value
    QString Description;
};

struct CommandUsage {
    QString Name;     // "info"
    QString Synopsis; // what follows "kadrel" in the usage line
    QString Summary;  // one line for the list of commands
    QString Description;
    QList<ArgumentUsage> Arguments;
    QList<OptionUsage> Options;
};

// The subcommands in the order the help lists them.
const QList<CommandUsage>& Commands();
// The subcommand called Name, nullptr when there is none.
const CommandUsage* FindCommand(const QString& Name);

// The help and version options every command takes.
const QList<OptionUsage>& CommonOptions();

// What the program does without a command, the exit status and the files it
// reads: the parts of the help that belong to no single command.
QString ProgramSummary();
QString WindowsDescription();
QString ExitStatusText();
QString FilesText();

// "-o, --output OUTPUT" as the help shows an option.
QString OptionSignature(const OptionUsage& Option);

// The whole help of the program, or of one command, as plain text.
QString ProgramHelp();
QString CommandHelp(const CommandUsage& Command);
