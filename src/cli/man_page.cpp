#include "cli/man_page.h"

#include "cli/usage.h"

namespace {

// Text as roff prints it literally: backslashes and dashes escaped, and no
// line taken for a request.
QString Roff(const QString& Text) {
    QString Result = Text;
    Result.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    Result.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (Result.startsWith(QLatin1Char('.')) || Result.startsWith(QLatin1Char('\'')))
        Result.prepend(QStringLiteral("\\&"));
    return Result;
}

QString Paragraph(const QString& Heading, const QString& Text) {
    return QStringLiteral(".SH %1\n%2\n").arg(Heading, Roff(Text));
}

// A tagged paragraph: the tag in bold, its text indented below or beside it.
QString Tagged(const QString& Tag, const QString& Text) {
    return QStringLiteral(".TP\n.B %1\n%2\n").arg(Roff(Tag), Roff(Text));
}

} // namespace

QString ManPage(const QString& Version) {
    QString Page =
        QStringLiteral(".TH KADREL 1 \"\" \"Kadrel %1\" \"User Commands\"\n").arg(Roff(Version));
    Page += QStringLiteral(".SH NAME\nkadrel \\- %1\n").arg(Roff(ProgramSummary()));
    // One usage a line, each filled flush left and unhyphenated where it is
    // longer than the page.
    Page += QStringLiteral(".SH SYNOPSIS\n.nh\n.ad l\n.B kadrel\n[FILE]\n");
    for (const CommandUsage& Command : Commands())
        Page += QStringLiteral(".br\n.B kadrel %1\n%2\n").arg(Command.Name, Roff(Command.Synopsis));
    Page += QStringLiteral(".ad\n.hy\n");
    Page += Paragraph(QStringLiteral("DESCRIPTION"), WindowsDescription());
    Page += QStringLiteral(".SH COMMANDS\n");
    for (const CommandUsage& Command : Commands()) {
        Page +=
            QStringLiteral(".SS \"kadrel %1\"\n%2\n").arg(Command.Name, Roff(Command.Description));
        for (const ArgumentUsage& Argument : Command.Arguments)
            Page += Tagged(Argument.Name, Argument.Description);
        for (const OptionUsage& Option : Command.Options)
            Page += Tagged(OptionSignature(Option), Option.Description);
    }
    Page += QStringLiteral(".SH OPTIONS\n");
    for (const OptionUsage& Option : CommonOptions())
        Page += Tagged(OptionSignature(Option), Option.Description);
    Page += Paragraph(QStringLiteral("EXIT STATUS"), ExitStatusText());
    Page += Paragraph(QStringLiteral("FILES"), FilesText());
    Page += Paragraph(QStringLiteral("SEE ALSO"),
                      QStringLiteral("The user manual kadrel.pdf, installed in the documentation "
                                     "folder share/doc/kadrel, which Help opens."));
    return Page;
}
