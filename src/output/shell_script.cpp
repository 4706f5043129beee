#include "output/shell_script.h"

#include "output/quoting.h"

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

QString JoinedVideoFunction(const QStringList& Files, const QString& OnFailure) {
    QStringList Words{QStringLiteral("cat"), QStringLiteral("--")};
    for (const QString& File : Files)
        Words << ArgumentPath(File);
    return VideoFunction(Words, OnFailure);
}

QString VideoFunction(const QStringList& Words, const QString& OnFailure) {
    QString Body = ShellWords(Words);
    if (!OnFailure.isEmpty())
        Body += QStringLiteral(" || ") + OnFailure;
    return QStringLiteral("video() {\n    %1\n}\n").arg(Body);
}

QString CommandLines(const QStringList& Parts) {
    return Parts.join(QStringLiteral(" \\\n    ")) + QLatin1Char('\n');
}
