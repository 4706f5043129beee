/*
 * Reads the Markdown into a text document, writes it out as HTML with each picture file it can
 * read carried inline as a base64 data URL, and saves the page through a save file, throwing on
 * any failure.
 */
#include "manual_html.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

#include <stdexcept>

namespace {

// Each picture the page names by a file beside the text, as a data URL.
QString EmbedPictures(QString Html, const QString& Folder) {
    static const QRegularExpression Source(QStringLiteral("<img src=\"([^\"]+)\""));
    const QMimeDatabase Types;
    qsizetype From = 0;
    for (QRegularExpressionMatch Match = Source.match(Html); Match.hasMatch();
         Match = Source.match(Html, From)) {
        const QString Name = Match.captured(1);
        QFile Picture(QDir(Folder).filePath(Name));
        QString Url = Name;
        // Sources already given as data URLs, or naming files that cannot be opened, keep their
        // text.
        if (!Name.startsWith(QLatin1String("data:")) && Picture.open(QIODevice::ReadOnly))
            Url = QStringLiteral("data:%1;base64,%2")
                      .arg(Types.mimeTypeForFile(Picture.fileName()).name(),
                           QString::fromLatin1(Picture.readAll().toBase64()));
        Html.replace(Match.capturedStart(1), Match.capturedLength(1), Url);
        // The next search starts after the written URL, so the inserted text is never searched
        // again.
        From = Match.capturedStart(1) + Url.size();
    }
    return Html;
}

} // namespace

void WriteManualHtml(const QString& Markdown, const QString& Folder, const QString& Title,
                     const QString& Output) {
    QTextDocument Document;
    Document.setMarkdown(Markdown);
    // The title is written into the page as it is given.
    Document.setMetaInformation(QTextDocument::DocumentTitle, Title.toHtmlEscaped());
    const QByteArray Page = EmbedPictures(Document.toHtml(), Folder).toUtf8();
    QSaveFile File(Output);
    // A short write or a failed commit throws; the output file is only replaced on commit.
    if (!File.open(QIODevice::WriteOnly) || File.write(Page) != Page.size() || !File.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(Output, File.errorString()).toStdString());
}
