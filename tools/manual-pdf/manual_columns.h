#pragma once

class QTextTable;

// Spreads a table over the full width of the page, giving each column a share
// that follows its content: columns whose text fits in a fair share get
// what their longest line needs, the others split the rest by the length of
// their text. Short columns (keys, names) thus stay narrow and long
// descriptions get the room. Needs the document's page size and paint device.
void FitColumns(QTextTable& Table);
