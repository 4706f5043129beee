#include "source/screenshot.h"

#include "core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <cstdlib>

namespace {

// Qt's writers give exactly the required layouts for a 24-bit picture: its
// BMP writer stores RGB pictures with 24 bits, a 40-byte info header and no
// palette, its PNG writer stores a picture without alpha as colour type 2 at
// 8 bits (the tests check both headers). Any other picture is converted to
// 24-bit RGB first, so neither writer switches to a palette, 32 bits or alpha.
void SavePicture(const QImage& Picture, const QString& FileName, const char* Format) {
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EInOutError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, File.errorString()));
    QImageWriter Writer(&File, Format);
    if (!Writer.write(Picture.convertToFormat(QImage::Format_RGB888))) {
        // The file's own error (a full disk) says more than the writer's.
        const QString Reason =
            File.error() != QFileDevice::NoError ? File.errorString() : Writer.errorString();
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, Reason));
    }
    if (!File.commit())
        throw EInOutError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, File.errorString()));
}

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

QString GetFreeFileName(const QString& Base, const QString& Ext) {
    for (int N = 0;; ++N) {
        const QString Name = Base + QString::number(N) + Ext;
        if (!QFileInfo::exists(Name))
            return Name;
    }
}

QString WithExtension(const QString& FileName, const QString& Ext) {
    const QString FilePart = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (FilePart.isEmpty() || FilePart.contains(QLatin1Char('.')))
        return FileName;
    return FileName + QLatin1Char('.') + Ext;
}

void SaveBitmapFile(const QImage& Picture, const QString& FileName) {
    SavePicture(Picture, FileName, "bmp");
}

void SavePngFile(const QImage& Picture, const QString& FileName) {
    SavePicture(Picture, FileName, "png");
}

QImage LoadScreenshotFile(const QString& FileName) {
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
    QImage Picture;
    if (!Reader.read(&Picture))
        throw EInOutError(
            QStringLiteral("Cannot read picture \"%1\". %2").arg(FileName, Reader.errorString()));
    return Picture.convertToFormat(QImage::Format_RGB888);
}
