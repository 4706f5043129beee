#pragma once

#include <QString>

// The manual as one HTML page, for desktops without a PDF viewer: the same
// Markdown read into a text document and written out as HTML, its pictures
// carried inside the page, so it can be installed and opened anywhere.

// Writes Markdown (whose pictures are found in Folder) as the page Output,
// titled Title. Throws std::runtime_error naming Output when it cannot be
// written.
void WriteManualHtml(const QString& Markdown, const QString& Folder, const QString& Title,
                     const QString& Output);
