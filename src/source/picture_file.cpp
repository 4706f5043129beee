#include "source/picture_file.h"

#include "core/errors.h"
#include "source/input_kind.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>

namespace {

// Whether an uncompressed BMP ends before the pixel rows its headers
// announce. Qt's reader accepts such a file and leaves the missing rows
// blank, which would pass a damaged screenshot off as a picture.
bool IsBitmapCutShort(QFile& File) {
    const QByteArray Head = File.peek(34);
    if (Head.size() < 34)
        return false; // too short for the reader to take: it fails by itself
    const auto U32 = [&](int At) { return qFromLittleEndian<quint32>(Head.constData() + At); };
    const auto U16 = [&](int At) { return qFromLittleEndian<quint16>(Head.constData() + At); };
    const quint32 InfoSize = U32(14);
    qint64 Width, Height, Bits, Compression;
    if (InfoSize == 12) { // the old OS/2 header: 16-bit sizes, always uncompressed
        Width = U16(18);
        Height = U16(20);
        Bits = U16(24);
        Compression = 0;
    } else {
        Width = qint32(U32(18));
        Height = std::abs(qint64(qint32(U32(22)))); // negative: rows stored top-down
        Bits = U16(28);
        Compression = U32(30);
    }
    // 0: plain RGB or palette indices; 3 and 6: RGB(A) with bit masks. Other
    // compressions and nonsense sizes are left to the reader.
    if ((Compression != 0 && Compression != 3 && Compression != 6) || Width <= 0 || Bits <= 0 ||
        Bits > 64)
        return false;
    const qint64 Stride = (Width * Bits + 31) / 32 * 4;
    const qint64 Available = File.size() - qint64(U32(10));
    return Available < 0 || Available / Stride < Height;
}

} // namespace

QImage LoadScreenshotFile(const QString& FileName) {
    RequireRegularFile(FileName);
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, File.errorString()));
    const QByteArray Format = QImageReader::imageFormat(&File);
    if (Format != "png" && Format != "bmp")
        throw EInOutError(QStringLiteral("\"%1\" is not a PNG or BMP picture").arg(FileName));
    if (Format == "bmp" && IsBitmapCutShort(File))
        throw EInOutError(
            QStringLiteral(
                "Cannot read picture \"%1\". The file ends before its last row of pixels")
                .arg(FileName));
    QImageReader Reader(&File, Format);
    // The reader refuses pictures beyond its allocation limit with no more
    // than "Unable to read image data": say what is wrong, and how large.
    const QSize Size = Reader.size();
    const qint64 Limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (Size.isValid() && Limit > 0 && qint64(Size.width()) * Size.height() * 4 > Limit)
        throw EInOutError(QStringLiteral("Cannot read picture \"%1\". At %2 x %3 pixels it is "
                                         "too large to open")
                              .arg(FileName)
                              .arg(Size.width())
                              .arg(Size.height()));
    QImage Picture;
    if (!Reader.read(&Picture))
        throw EInOutError(
            QStringLiteral("Cannot read picture \"%1\". %2").arg(FileName, Reader.errorString()));
    return Picture.convertToFormat(QImage::Format_RGB888);
}
