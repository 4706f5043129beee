#pragma once

#include <QImage>
#include <QString>

// A PNG or BMP screenshot, told apart by its content whatever its extension,
// as a 24-bit RGB picture. A missing, unreadable, damaged or other kind of
// file raises EInOutError with the reason.
QImage LoadScreenshotFile(const QString& FileName);
