#pragma once

class QTextDocument;

// Gives a document read from Markdown the look of a printed manual: a body
// face with room between the lines, coloured headings with space above them,
// ruled tables with a shaded header row that repeats on every page a table
// runs over, code set apart on a shaded ground. Each level-1 heading after
// the first starts a new page.
void StyleManual(QTextDocument& Document);
