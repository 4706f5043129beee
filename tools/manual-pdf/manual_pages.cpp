/*
 * Finds where blocks fall on a laid-out document's pages and pushes headings forward. Every
 * position comes from the layout's block boxes and first text lines measured against the
 * document's page height, so the page size must be set first.
 */
#include "manual_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace {

// Where the block's first line of text begins, in document coordinates.
qreal FirstLineTop(const QTextBlock& Block) {
    const QRectF Box = Block.document()->documentLayout()->blockBoundingRect(Block);
    const QTextLayout* Layout = Block.layout();
    // With no laid-out lines, the box top stands in.
    return Layout && Layout->lineCount() > 0 ? Box.top() + Layout->lineAt(0).y() : Box.top();
}

// The room a heading wants below it: Lines, or the whole of its section when
// that is shorter (the text up to the next heading).
qreal RoomWanted(const QTextBlock& Heading, qreal Lines) {
    const QAbstractTextDocumentLayout* Layout = Heading.document()->documentLayout();
    const qreal Start = Layout->blockBoundingRect(Heading).bottom();
    QTextBlock Next = Heading.next();
    while (Next.isValid() && Next.blockFormat().headingLevel() == 0)
        Next = Next.next();
    // The last section runs to the end of the document.
    const qreal End = Next.isValid() ? FirstLineTop(Next) : Layout->documentSize().height();
    return std::min(Lines, End - Start);
}

} // namespace

int PageOf(const QTextBlock& Block) {
    // With a page height of 1000, a first line at 2350 gives floor(2.35) = 2, the third page.
    return qFloor(FirstLineTop(Block) / Block.document()->pageSize().height());
}

void KeepHeadingsWithText(QTextDocument& Document, int KeepLines) {
    const qreal PageHeight = Document.pageSize().height();
    const qreal Lines =
        KeepLines * QFontMetricsF(Document.defaultFont(), Document.documentLayout()->paintDevice())
                        .lineSpacing();
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        const QTextBlockFormat Format = Block.blockFormat();
        if (Format.headingLevel() == 0 ||
            Format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        const int Page = PageOf(Block);
        const qreal Bottom = Document.documentLayout()->blockBoundingRect(Block).bottom();
        // A heading whose first line tops the first page is left where it is.
        if (Page == 0 && FirstLineTop(Block) <= 0)
            continue;
        // Room left is the page's end less the heading's bottom: on page 1 with height 1000 and
        // bottom 1850, 150 remains; wanting 300, the heading gets a break.
        if ((Page + 1) * PageHeight - Bottom < RoomWanted(Block, Lines)) {
            QTextBlockFormat Break;
            Break.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(Block).mergeBlockFormat(Break);
        }
    }
}
