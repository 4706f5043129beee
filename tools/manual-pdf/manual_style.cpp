#include "manual_style.h"

#include "manual_columns.h"
#include "manual_contents.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <utility>
#include <vector>

namespace {

// The blue of the program's own title, so the manual looks like part of it.
const QColor HeadingColour(38, 87, 176);
const QColor RuleColour(150, 160, 175);
const QColor HeaderShade(228, 235, 247);
const QColor CodeShade(242, 244, 248);

struct HeadingLook {
    qreal PointSize;
    qreal SpaceAbove;
    qreal SpaceBelow;
    QColor Colour;
};

HeadingLook LookOf(int Level) {
    switch (Level) {
    case 1:
        return {22, 0, 10, HeadingColour};
    case 2:
        return {15, 18, 6, HeadingColour};
    case 3:
        return {12, 12, 4, QColor(40, 40, 40)};
    default:
        return {10.5, 10, 3, QColor(40, 40, 40)};
    }
}

// Runs Change over the character format of every stretch of text in Block.
// The stretches are collected first: setting a format may merge or split them.
void RestyleText(const QTextBlock& Block, const std::function<void(QTextCharFormat&)>& Change) {
    std::vector<std::pair<int, int>> Ranges;
    for (auto It = Block.begin(); !It.atEnd(); ++It)
        Ranges.emplace_back(It.fragment().position(), It.fragment().length());
    QTextCursor Cursor(Block);
    for (const auto& [Position, Length] : Ranges) {
        Cursor.setPosition(Position);
        Cursor.setPosition(Position + Length, QTextCursor::KeepAnchor);
        QTextCharFormat Format = Cursor.charFormat();
        Change(Format);
        Cursor.setCharFormat(Format);
    }
}

void StyleHeading(const QTextBlock& Block, bool BreakBefore) {
    const HeadingLook Look = LookOf(Block.blockFormat().headingLevel());
    QTextBlockFormat Format;
    Format.setTopMargin(Look.SpaceAbove);
    Format.setBottomMargin(Look.SpaceBelow);
    Format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    if (BreakBefore)
        Format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(Block).mergeBlockFormat(Format);
    RestyleText(Block, [&Look](QTextCharFormat& Text) {
        // The Markdown reader sizes headings relative to the body; the manual
        // gives them fixed sizes instead.
        Text.clearProperty(QTextFormat::FontSizeAdjustment);
        Text.setFontPointSize(Look.PointSize);
        Text.setFontWeight(QFont::Bold);
        Text.setForeground(Look.Colour);
    });
}

bool IsCodeLine(const QTextBlock& Block) {
    return Block.isValid() && Block.blockFormat().nonBreakableLines();
}

// A code block arrives one paragraph per line. Its lines move into one frame
// on a shaded ground, so the shading runs unbroken from the first line to the
// last, set a little smaller than the body.
QTextBlock FrameCode(const QTextBlock& First) {
    QStringList Lines;
    QTextBlock Last = First;
    for (QTextBlock Block = First; IsCodeLine(Block); Block = Block.next()) {
        Lines << Block.text();
        Last = Block;
    }
    QTextCharFormat Text = QTextCursor(First).charFormat();
    Text.setFontPointSize(9);
    QTextCursor Cursor(First);
    Cursor.setPosition(Last.position() + Last.length() - 1, QTextCursor::KeepAnchor);
    Cursor.removeSelectedText();
    Cursor.setBlockFormat(QTextBlockFormat());

    QTextFrameFormat Box;
    Box.setBackground(CodeShade);
    Box.setPadding(5);
    Box.setTopMargin(2);
    Box.setBottomMargin(8);
    QTextFrame* Frame = Cursor.insertFrame(Box);
    QTextBlockFormat Line;
    Line.setNonBreakableLines(true);
    for (int Index = 0; Index < Lines.size(); ++Index) {
        if (Index == 0)
            Cursor.setBlockFormat(Line);
        else
            Cursor.insertBlock(Line);
        Cursor.insertText(Lines.at(Index), Text);
    }
    return Frame->lastCursorPosition().block().next();
}

void FrameCodeBlocks(QTextDocument& Document) {
    for (QTextBlock Block = Document.begin(); Block.isValid();)
        Block = IsCodeLine(Block) ? FrameCode(Block) : Block.next();
}

// Code within a line of text is set a little smaller than the words around it,
// whose height its monospaced face would otherwise overtop.
void ShrinkInlineCode(const QTextBlock& Block) {
    RestyleText(Block, [](QTextCharFormat& Text) {
        if (Text.fontFixedPitch())
            Text.setFontPointSize(9);
    });
}

void StyleBody(const QTextBlock& Block) {
    if (IsCodeLine(Block))
        return;
    ShrinkInlineCode(Block);
    QTextBlockFormat Format;
    Format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
    const bool InCell = QTextCursor(Block).currentTable() != nullptr;
    if (!InCell && !Block.textList() && Block.text().isEmpty()) {
        // An empty paragraph (the one a table leaves behind it) takes next to
        // no room, so it cannot spill onto a page of its own.
        Format.setTopMargin(0);
        Format.setBottomMargin(0);
        QTextCharFormat Tiny;
        Tiny.setFontPointSize(1);
        QTextCursor(Block).setBlockCharFormat(Tiny);
    } else if (!InCell) {
        // List items stay close; the last one keeps a paragraph's distance.
        const bool InsideList = Block.textList() && Block.next().textList() == Block.textList();
        Format.setTopMargin(0);
        Format.setBottomMargin(InsideList ? 2 : 6);
    }
    QTextCursor(Block).mergeBlockFormat(Format);
}

// Cells get more room at the sides than above and below; the header row is
// shaded and bold.
void StyleCell(QTextTableCell Cell, bool Header) {
    QTextTableCellFormat Format = Cell.format().toTableCellFormat();
    Format.setLeftPadding(6);
    Format.setRightPadding(6);
    if (Header)
        Format.setBackground(HeaderShade);
    Cell.setFormat(Format);
    if (!Header)
        return;
    for (auto It = Cell.begin(); !It.atEnd(); ++It)
        if (It.currentBlock().isValid())
            RestyleText(It.currentBlock(),
                        [](QTextCharFormat& Text) { Text.setFontWeight(QFont::Bold); });
}

void StyleTable(QTextTable& Table) {
    QTextTableFormat Format = Table.format();
    Format.setBorder(1);
    Format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    Format.setBorderBrush(RuleColour);
    Format.setBorderCollapse(true);
    Format.setCellSpacing(0);
    Format.setCellPadding(4);
    Format.setHeaderRowCount(1);
    Format.setTopMargin(3);
    Format.setBottomMargin(9);
    Table.setFormat(Format);
    for (int Row = 0; Row < Table.rows(); ++Row)
        for (int Column = 0; Column < Table.columns(); ++Column)
            StyleCell(Table.cellAt(Row, Column), Row == 0);
    FitColumns(Table);
}

void StyleTables(QTextFrame* Frame) {
    for (QTextFrame* Child : Frame->childFrames()) {
        if (auto* Table = qobject_cast<QTextTable*>(Child); Table && !IsContentsTable(*Table))
            StyleTable(*Table);
        StyleTables(Child);
    }
}

} // namespace

void StyleManual(QTextDocument& Document) {
    FrameCodeBlocks(Document);
    bool FirstChapter = true;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        const int Level = Block.blockFormat().headingLevel();
        if (Level == 0) {
            StyleBody(Block);
            continue;
        }
        StyleHeading(Block, Level == 1 && !FirstChapter);
        if (Level == 1)
            FirstChapter = false;
    }
    StyleTables(Document.rootFrame());
}
