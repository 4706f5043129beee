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
                 : Part.What == PlanPart::Rate ? QStringLiteral("\"$rate\"")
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

// Lines, the last step's command, in a function run once and run again at a
// corrected bitrate where the output misses its target (as CorrectedKbps
// decides for an encode run from the program).
QString RunAgainText(const EncodePlan& Plan, const QString& Lines) {
    QString Body;
    for (const QString& Line : Lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        Body += QStringLiteral("    ") + Line + QLatin1Char('\n');
    return QStringLiteral(
               "rate=%1\n"
               "last_pass() {\n%2}\n"
               "last_pass\n\n"
               "# The encoder may spend more or less than its bitrate: a file more than 1 %\n"
               "# off its target is written again at a bitrate that makes up the difference.\n"
               "rate=$(awk -v size=\"$(wc -c <\"$out\")\" -v rate=\"$rate\" 'BEGIN {\n"
               "    off = size - %3\n"
               "    if (off > %4 || off < -%4) {\n"
               "        r = int(rate - off * 8 / %5 / 1000 + 0.5)\n"
               "        if (r > 0) print r\n"
               "    }\n"
               "}')\n"
               "if [ -n \"$rate\" ]; then\n"
               "    rm -f -- \"$out\"\n"
               "    last_pass\n"
               "fi\n")
        // One pass over the text, so a path in the body is never read for places.
        .arg(QString::number(Plan.RateKbps), Body, QString::number(PlanTargetBytes(Plan)),
             QString::number(PlanToleranceBytes(Plan)), QString::number(Plan.Seconds, 'g', 10));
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
        const bool RunsAgain = PlanRunsAgain(Plan) && &Step == &Plan.Steps.last();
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
        Text += RunsAgain ? RunAgainText(Plan, Line) : Line;
    }
    return Text;
}

QString CommandLines(const QStringList& Parts) {
    return Parts.join(QStringLiteral(" \\\n    ")) + QLatin1Char('\n');
}
