#include "manual_contents.h"
#include "manual_html.h"
#include "manual_pdf.h"
#include "manual_style.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace {

int Fail(const QString& Message) {
    std::fprintf(stderr, "manual-pdf: %s\n", qPrintable(Message));
    return 1;
}

// The text of the document's first heading, which names it; the file name
// when it has none.
QString TitleOf(const QTextDocument& Document, const QString& Fallback) {
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next())
        if (Block.blockFormat().headingLevel() > 0)
            return Block.text();
    return Fallback;
}

} // namespace

// manual-pdf INPUT.md OUTPUT.pdf [OUTPUT.html]: turns a Markdown text into an
// A4 PDF, and into one HTML page where a second output is given. Pictures
// named in the text are found relative to the text's own folder.
int main(int argc, char* argv[]) {
    // The tool draws into a file only, so it needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication Application(argc, argv);
    const QStringList Arguments = QGuiApplication::arguments();
    if (Arguments.size() != 3 && Arguments.size() != 4)
        return Fail(QStringLiteral("usage: manual-pdf INPUT.md OUTPUT.pdf [OUTPUT.html]"));

    const QString Input = Arguments.at(1);
    QFile Source(Input);
    if (!Source.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(QStringLiteral("cannot read %1: %2").arg(Input, Source.errorString()));

    try {
        ManualPdf Pdf(Arguments.at(2));
        QTextDocument Document;
        Document.setBaseUrl(
            QUrl::fromLocalFile(QFileInfo(Input).absolutePath() + QLatin1Char('/')));
        Document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
        Pdf.Attach(Document);
        Document.setUndoRedoEnabled(false);
        const QString Markdown = QString::fromUtf8(Source.readAll());
        Document.setMarkdown(Markdown);
        // One edit for all restyling, so the pages are laid out once after it
        // rather than after every change.
        QTextCursor Edit(&Document);
        Edit.beginEditBlock();
        InsertContents(Document);
        StyleManual(Document);
        Edit.endEditBlock();
        const QString Title = TitleOf(Document, QFileInfo(Input).completeBaseName());
        Pdf.Write(Document, Title);
        if (Arguments.size() == 4)
            WriteManualHtml(Markdown, QFileInfo(Input).absolutePath(), Title, Arguments.at(3));
    } catch (const std::exception& Error) {
        return Fail(QString::fromUtf8(Error.what()));
    }
    return 0;
}
