#include "manual_pdf.h"

#include "manual_contents.h"
#include "manual_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QtMath>

#include <stdexcept>

namespace {

// Page margins in millimetres; the footer sits in the bottom margin.
constexpr qreal MarginLeft = 22;
constexpr qreal MarginRight = 20;
constexpr qreal MarginTop = 20;
constexpr qreal MarginBottom = 24;
constexpr qreal FooterGap = 8;
// A heading needs this much room below it on its page, in body lines, or it
// moves to the next page with the text it introduces.
constexpr int KeepLines = 6;

qreal Millimetres(const QPdfWriter& Writer, qreal Mm) {
    return Mm / 25.4 * Writer.resolution();
}

std::runtime_error CannotWrite(const QString& PdfPath, const QString& Reason) {
    return std::runtime_error(
        QStringLiteral("cannot write %1: %2").arg(PdfPath, Reason).toStdString());
}

void DrawFooter(QPainter& Painter, const QRectF& Body, const QPdfWriter& Writer, QFont Font,
                const QString& Title, int Page, int Pages) {
    const qreal Top = Body.bottom() + Millimetres(Writer, FooterGap);
    Painter.setPen(QPen(QColor(150, 160, 175), Millimetres(Writer, 0.2)));
    Painter.drawLine(QPointF(Body.left(), Top), QPointF(Body.right(), Top));
    Font.setPointSizeF(8.5);
    Painter.setFont(Font);
    Painter.setPen(QColor(90, 90, 90));
    const QRectF Line(Body.left(), Top + Millimetres(Writer, 1.5), Body.width(),
                      Millimetres(Writer, 6));
    Painter.drawText(Line, Qt::AlignLeft | Qt::AlignTop, Title);
    Painter.drawText(Line, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Page %1 of %2").arg(Page).arg(Pages));
}

} // namespace

ManualPdf::ManualPdf(const QString& PdfPath) : Path(PdfPath), File(PdfPath), Writer(&File) {
    if (!File.open(QIODevice::WriteOnly))
        throw CannotWrite(Path, File.errorString());
    Writer.setPageSize(QPageSize(QPageSize::A4));
    Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    Writer.setCreator(QStringLiteral("manual-pdf"));
}

// In whole device pixels: the layout keeps positions in a fixed-point form
// that would round a fractional page height, and the page a line lies on must
// come out the same in the layout and here.
QRectF ManualPdf::Body() const {
    const qreal Left = qRound(Millimetres(Writer, MarginLeft));
    const qreal Top = qRound(Millimetres(Writer, MarginTop));
    return QRectF(Left, Top, qFloor(Writer.width() - Left - Millimetres(Writer, MarginRight)),
                  qFloor(Writer.height() - Top - Millimetres(Writer, MarginBottom)));
}

void ManualPdf::Attach(QTextDocument& Document) {
    Document.documentLayout()->setPaintDevice(&Writer);
    Document.setDocumentMargin(0);
    Document.setPageSize(Body().size());
}

int ManualPdf::Write(QTextDocument& Document, const QString& Title) {
    KeepHeadingsWithText(Document, KeepLines);
    NumberContents(Document);
    Writer.setTitle(Title);

    const QRectF Body = this->Body();
    const int Pages = Document.pageCount();
    QPainter Painter;
    if (!Painter.begin(&Writer))
        throw CannotWrite(Path, QStringLiteral("the PDF writer did not start"));
    for (int Page = 0; Page < Pages; ++Page) {
        if (Page > 0)
            Writer.newPage();
        const QRectF Clip(0, Page * Body.height(), Body.width(), Body.height());
        Painter.save();
        Painter.translate(Body.left(), Body.top() - Clip.top());
        Painter.setClipRect(Clip);
        QAbstractTextDocumentLayout::PaintContext Context;
        // Blocks that merely touch the page's edges belong to the pages beside it.
        Context.clip = Clip.adjusted(0, 1, 0, -1);
        Document.documentLayout()->draw(&Painter, Context);
        Painter.restore();
        DrawFooter(Painter, Body, Writer, Document.defaultFont(), Title, Page + 1, Pages);
    }
    Painter.end();
    if (!File.commit())
        throw CannotWrite(Path, File.errorString());
    return Pages;
}
