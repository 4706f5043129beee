#include "manual_contents.h"

#include "manual_pages.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <utility>
#include <vector>

namespace {

// Marks the contents table, and on a heading the row that lists it.
constexpr int ContentsTableProperty = QTextFormat::UserProperty + 1;
constexpr int ContentsRowProperty = QTextFormat::UserProperty + 2;
// Written in place of each page number until the pages are known; no manual
// runs to a thousand pages, so a number never needs more room.
const QString PagePlaceholder = QStringLiteral("000");

QTextBlock FindMarker(const QTextDocument& Document) {
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next())
        if (Block.blockFormat().headingLevel() == 0 && Block.text() == QLatin1String("[TOC]"))
            return Block;
    return {};
}

// The headings to list: level 1 and 2, leaving out the first, which is the title.
std::vector<QTextBlock> ListedHeadings(const QTextDocument& Document) {
    std::vector<QTextBlock> Headings;
    bool Title = true;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        const int Level = Block.blockFormat().headingLevel();
        if (Level == 0 || Level > 2)
            continue;
        if (!Title)
            Headings.push_back(Block);
        Title = false;
    }
    return Headings;
}

QTextTable* FindContentsTable(const QTextDocument& Document) {
    for (QTextFrame* Frame : Document.rootFrame()->childFrames())
        if (auto* Table = qobject_cast<QTextTable*>(Frame); Table && IsContentsTable(*Table))
            return Table;
    return nullptr;
}

// Level-1 rows are bold with a little room above; level-2 rows are indented.
// The room is cell padding, which the layout scales for the device as it does
// table borders (block margins inside a cell it takes unscaled).
void FillRow(QTextTable& Table, int Row, const QString& Text, int Level) {
    QTextCharFormat Look;
    Look.setFontWeight(Level == 1 ? QFont::Bold : QFont::Normal);
    for (int Column = 0; Column < 2; ++Column) {
        QTextTableCell Cell = Table.cellAt(Row, Column);
        QTextTableCellFormat Room = Cell.format().toTableCellFormat();
        Room.setTopPadding(Level == 1 && Row > 0 ? 4 : 0.5);
        Room.setLeftPadding(Level == 1 || Column == 1 ? 0 : 16);
        Cell.setFormat(Room);
        QTextCursor Cursor = Cell.firstCursorPosition();
        if (Column == 1) {
            QTextBlockFormat Right;
            Right.setAlignment(Qt::AlignRight);
            Cursor.mergeBlockFormat(Right);
        }
        Cursor.insertText(Column == 0 ? Text : PagePlaceholder, Look);
    }
}

} // namespace

bool IsContentsTable(const QTextTable& Table) {
    return Table.format().boolProperty(ContentsTableProperty);
}

void InsertContents(QTextDocument& Document) {
    const QTextBlock Marker = FindMarker(Document);
    if (!Marker.isValid())
        return;
    const std::vector<QTextBlock> Headings = ListedHeadings(Document);

    // The marker's paragraph becomes the list's heading; the list follows
    // in a plain paragraph of its own, so its cells take no heading look.
    QTextCursor Cursor(Marker);
    Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextBlockFormat Heading = Marker.blockFormat();
    Heading.setHeadingLevel(2);
    Cursor.setBlockFormat(Heading);
    Cursor.insertText(QStringLiteral("Contents"));
    Cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());

    QTextTableFormat Format;
    Format.setProperty(ContentsTableProperty, true);
    Format.setBorder(0);
    Format.setCellPadding(1);
    Format.setCellSpacing(0);
    Format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    Format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                      QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* Table = Cursor.insertTable(static_cast<int>(Headings.size()), 2, Format);
    for (int Row = 0; Row < static_cast<int>(Headings.size()); ++Row) {
        const QTextBlock& Block = Headings[static_cast<size_t>(Row)];
        FillRow(*Table, Row, Block.text(), Block.blockFormat().headingLevel());
        QTextBlockFormat Entry;
        Entry.setProperty(ContentsRowProperty, Row);
        QTextCursor(Block).mergeBlockFormat(Entry);
    }
}

void NumberContents(QTextDocument& Document) {
    QTextTable* Table = FindContentsTable(Document);
    if (!Table)
        return;
    // All pages are read before any number is written: the numbers take no
    // more room than the placeholders, so writing them moves nothing.
    std::vector<std::pair<int, int>> RowPages;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next())
        if (const QTextBlockFormat Format = Block.blockFormat();
            Format.hasProperty(ContentsRowProperty))
            RowPages.emplace_back(Format.intProperty(ContentsRowProperty), PageOf(Block) + 1);
    QTextCursor Edit(&Document);
    Edit.beginEditBlock();
    for (const auto& [Row, Page] : RowPages) {
        const QTextTableCell Cell = Table->cellAt(Row, 1);
        QTextCursor Cursor = Cell.firstCursorPosition();
        Cursor.setPosition(Cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        Cursor.insertText(QString::number(Page));
    }
    Edit.endEditBlock();
}
