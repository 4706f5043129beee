#pragma once

#include <QPdfWriter>
#include <QRectF>
#include <QSaveFile>
#include <QString>

class QTextDocument;

// An A4 PDF file being made from a text document: body text inside fixed
// margins, no heading left alone at the foot of a page, and a footer with the
// title and "Page n of m" on every page. The file appears only once it is
// complete; until then an older file of that name stays as it was.
class ManualPdf {
public:
    // Throws std::runtime_error when the file cannot be created.
    explicit ManualPdf(const QString& PdfPath);

    // Lays Document out for these pages: their text area, and the fonts as
    // this file measures them. Call it before styling the document, whose
    // column widths are fitted to those measures.
    void Attach(QTextDocument& Document);
    // Paginates the attached Document, numbers its contents list, and writes
    // the file. Returns the number of pages; throws std::runtime_error when
    // the file cannot be written.
    int Write(QTextDocument& Document, const QString& Title);

private:
    // The area of a page that holds the text, in the writer's units.
    QRectF Body() const;

    QString Path;
    QSaveFile File;
    QPdfWriter Writer;
};
