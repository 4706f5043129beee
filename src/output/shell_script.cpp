#include "output/shell_script.h"

#include "output/quoting.h"

#include <algorithm>

namespace {

// Text as comment lines of at most 78 characters, a line for each of its
// paragraphs at least.
QString CommentLines(const QString& Text) {
    QString Lines;
    for (const QString& Paragraph : Text.split(QLatin1Char('\n'))) {
        QString Line = QStringLiteral("#");
        for (const QString& Word : Paragraph.split(QLatin1Char(' '))) {
            if (Line.size() > 1 && Line.size() + 1 + Word.size() > 78) {
                Lines += Line + QLatin1Char('\n');
                Line = QStringLiteral("#");
            }
            Line += QLatin1Char(' ') + Word;
        }
        Lines += Line + QLatin1Char('\n');
    }
    return Lines;
}

// Word of a plan's arguments in the shell: the output and the work folder by
// their variables, every other piece quoted.
QString PlanWord(const QString& Word) {
    QString Shell;
    for (const PlanPart& Part : PlanParts(Word))
        Shell += Part.What == PlanPart::Output ? QStringLiteral("\"$out\"")
                 : Part.What == PlanPart::Work ? QStringLiteral("\"$work\"")
                                               : ShellWord(Part.Value);
    return Shell;
}

bool UsesWork(const PlanCommand& Command) {
    return std::any_of(Command.Arguments.begin(), Command.Arguments.end(), [](const QString& Word) {
        const QList<PlanPart> Parts = PlanParts(Word);
        return std::any_of(Parts.begin(), Parts.end(),
                           [](const PlanPart& Part) { return Part.What == PlanPart::Work; });
    });
}

// Command as shell words over several lines of at most 80 characters where
// the words allow: a line breaks only before an option, which stays beside
// its value.
QString CommandText(const PlanCommand& Command) {
    QStringList Words{ShellWord(Command.Program)};
    for (const QString& Word : Command.Arguments)
        Words << PlanWord(Word);
    QStringList Lines{Words[0]};
    for (int I = 1; I < Words.size(); ++I) {
        const bool Option = Words[I].startsWith(QLatin1Char('-'));
        qsizetype Width = Words[I].size();
        if (Option && I + 1 < Words.size() && !Words[I + 1].startsWith(QLatin1Char('-')))
            Width += 1 + Words[I + 1].size();
        if (Option && Lines.last().size() + 1 + Width > 76)
            Lines << Words[I];
        else
            Lines.last() += QLatin1Char(' ') + Words[I];
    }
    return CommandLines(Lines);
}

} // namespace

QString ShellScriptHead(const QString& Comment, const QString& Output) {
    // Plain POSIX shell, so "sh film.sh" runs it as well as "./film.sh" or
    // "bash film.sh": no pipeline needs pipefail, the one that reads the
    // source's files checks them itself.
    QString Text = QStringLiteral("#!/bin/sh\n") + CommentLines(Comment);
    return Text + QStringLiteral("set -eu\n\n"
                                 "out=%1\n"
                                 "if [ -e \"$out\" ]; then\n"
                                 "    printf '%s exists already: remove it or choose another "
                                 "name\\n' \"$out\" >&2\n"
                                 "    exit 1\n"
                                 "fi\n")
                      .arg(ShellWord(ArgumentPath(Output)));
}

QString PlanScript(const EncodePlan& Plan, const QString& Comment, const QString& Output) {
    QString Text = ShellScriptHead(Comment, Output);
    const bool Work = std::any_of(Plan.Steps.begin(), Plan.Steps.end(), [](const PlanStep& Step) {
        return Step.Reader || !Step.StandardOutput.isEmpty() || UsesWork(Step.Command);
    });
    if (Work)
        Text += QStringLiteral("\n# The passes' statistics and copies go to a folder of their own "
                               "beside the output.\n"
                               "work=$(mktemp -d -- \"$out.XXXXXX\")\n"
                               "trap 'rm -rf -- \"$work\"' EXIT\n");
    const std::optional<PlanCommand>* Defined = nullptr;
    for (const PlanStep& Step : Plan.Steps) {
        Text += QStringLiteral("\n# %1\n").arg(Step.Purpose);
        QString Line = CommandText(Step.Command);
        if (!Step.StandardOutput.isEmpty())
            Line.insert(Line.size() - 1, QStringLiteral(" >") + PlanWord(Step.StandardOutput));
        if (Step.Reader) {
            // The same reader feeds every pass: its function is written once.
            if (!Defined || (*Defined)->Program != Step.Reader->Program ||
                (*Defined)->Arguments != Step.Reader->Arguments) {
                QStringList Words{Step.Reader->Program};
                Words += Step.Reader->Arguments;
                Text += QStringLiteral("video() {\n    %1 || : >\"$work/unread\"\n}\n")
                            .arg(ShellWords(Words));
                Defined = &Step.Reader;
            }
            Line = QStringLiteral("video | ") + Line;
            Line += QStringLiteral("[ ! -e \"$work/unread\" ] || { rm -f -- \"$out\"; exit 1; }\n");
        }
        Text += Line;
    }
    return Text;
}

QString CommandLines(const QStringList& Parts) {
    return Parts.join(QStringLiteral(" \\\n    ")) + QLatin1Char('\n');
}
