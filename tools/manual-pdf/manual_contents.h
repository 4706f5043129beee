#pragma once

class QTextDocument;
class QTextTable;

// A contents list in place of a paragraph that reads exactly "[TOC]": a
// "Contents" heading and one row for every level-1 and level-2 heading after
// the document's title, the level-2 rows indented, each with the page its
// heading starts on. InsertContents puts the rows in before the pages are laid
// out, keeping room for the numbers; NumberContents fills the numbers in once
// the layout is final. A document without "[TOC]" is left as it is.
void InsertContents(QTextDocument& Document);
void NumberContents(QTextDocument& Document);

// Whether a table is the contents list, which keeps its own plain look.
bool IsContentsTable(const QTextTable& Table);
