#pragma once

class QTextBlock;
class QTextDocument;

// The page, counted from 0, on which a block of a paginated document starts:
// the page of its first line of text. (The block's own box may begin on the
// page before when the block breaks to a new page.)
int PageOf(const QTextBlock& Block);

// Pushes every heading that would end a page, or stand with less than
// KeepLines body lines of room below it (or the whole of its section when that
// is shorter), to the top of the next page, so a heading always stands with
// the text it introduces. Headings are taken in order, each after the layout
// has settled from the moves before it.
void KeepHeadingsWithText(QTextDocument& Document, int KeepLines);
