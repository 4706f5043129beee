#include "source/screenshot.h"

#include "core/errors.h"

#include <QImageReader>

QImage LoadScreenshotFile(const QString& FileName) {
    QImageReader Reader(FileName);
    const QImage Picture = Reader.read();
    if (Picture.isNull())
        throw EInOutError(Reader.errorString());
    return Picture.convertToFormat(QImage::Format_RGB888);
}
