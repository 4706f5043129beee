#include "manual_columns.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Room at the sides of the text no wider than this wraps a line that just
// fits, in 96-dpi pixels.
constexpr qreal Slack = 6;

// The width of a picture in a cell: its own size in 96-dpi pixels, which the
// layout scales for the device.
qreal PictureWidth(const QTextDocument& Document, const QTextImageFormat& Picture, qreal Scale) {
    if (Picture.width() > 0)
        return Picture.width() * Scale;
    const QVariant Resource = Document.resource(QTextDocument::ImageResource, Picture.name());
    QImage Image = Resource.value<QImage>();
    if (Image.isNull())
        Image = Resource.value<QPixmap>().toImage();
    if (Image.isNull())
        Image = QImage::fromData(Resource.toByteArray());
    return Image.width() * Scale;
}

// The width a cell's content takes on one line, with the cell's padding and
// rule, in the layout's units.
qreal CellWidth(const QTextTableCell& Cell, qreal Border, qreal Scale) {
    const QTextDocument& Document = *Cell.firstCursorPosition().document();
    const QPaintDevice* Device = Document.documentLayout()->paintDevice();
    qreal Widest = 0;
    for (auto Frame = Cell.begin(); !Frame.atEnd(); ++Frame) {
        const QTextBlock Block = Frame.currentBlock();
        qreal Width = 0;
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat Format = It.fragment().charFormat();
            Width +=
                Format.isImageFormat()
                    ? PictureWidth(Document, Format.toImageFormat(), Scale)
                    : QFontMetricsF(Format.font(), Device).horizontalAdvance(It.fragment().text());
        }
        Widest = std::max(Widest, Width);
    }
    const QTextTableCellFormat Format = Cell.format().toTableCellFormat();
    return Widest + (Format.leftPadding() + Format.rightPadding() + Border + Slack) * Scale;
}

} // namespace

void FitColumns(QTextTable& Table) {
    const QTextDocument& Document = *Table.document();
    const QPaintDevice* Device = Document.documentLayout()->paintDevice();
    const int Columns = Table.columns();
    const qreal Available = Document.pageSize().width();
    if (Columns == 0 || Available <= 0)
        return;
    // Padding and rules are 96-dpi pixels, which the layout scales.
    const qreal Scale = (Device ? Device->logicalDpiX() : 96) / 96.0;
    const QTextTableFormat Format = Table.format();

    std::vector<qreal> Need(static_cast<size_t>(Columns), 0);
    for (int Row = 0; Row < Table.rows(); ++Row)
        for (int Column = 0; Column < Columns; ++Column)
            Need[static_cast<size_t>(Column)] =
                std::max(Need[static_cast<size_t>(Column)],
                         CellWidth(Table.cellAt(Row, Column), Format.border(), Scale));

    // Columns that fit a fair share keep what they need; the others share
    // what is left in proportion to their need.
    std::vector<qreal> Width = Need;
    const qreal Total = std::accumulate(Need.begin(), Need.end(), qreal(0));
    if (Total > Available) {
        const qreal Fair = Available / Columns;
        qreal Left = Available;
        qreal LongNeed = 0;
        for (const qreal N : Need) {
            if (N <= Fair)
                Left -= N;
            else
                LongNeed += N;
        }
        for (qreal& W : Width)
            if (W > Fair)
                W = W / LongNeed * Left;
    }
    const qreal Sum = std::accumulate(Width.begin(), Width.end(), qreal(0));
    QList<QTextLength> Shares;
    for (const qreal W : Width)
        Shares << QTextLength(QTextLength::PercentageLength, W / Sum * 100);
    QTextTableFormat Fitted = Format;
    Fitted.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    Fitted.setColumnWidthConstraints(Shares);
    Table.setFormat(Fitted);
}
