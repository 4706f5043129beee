#include "crop/screenshot.h"

#include "core/errors.h"
#include "core/file_commit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>

namespace {

// Qt's writers give exactly the required layouts for a 24-bit picture: its
// BMP writer stores RGB pictures with 24 bits, a 40-byte info header and no
// palette, its PNG writer stores a picture without alpha as colour type 2 at
// 8 bits (the tests check both headers). Any other picture is converted to
// 24-bit RGB first, so neither writer switches to a palette, 32 bits or alpha.
void SavePicture(const QImage& Picture, const QString& FileName, const char* Format) {
    // Encoded in memory first: the file then takes one write, whose failure
    // (a full disk) the system names.
    QBuffer Encoded;
    Encoded.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Encoded, Format);
    if (!Writer.write(Picture.convertToFormat(QImage::Format_RGB888)))
        throw EInOutError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, Writer.errorString()));
    OutputFile File(FileName);
    if (const QString Reason = File.Open(); !Reason.isEmpty())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason));
    if (const QString Reason = File.Write(Encoded.data()); !Reason.isEmpty())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, Reason));
}

} // namespace

QString GetFreeFileName(const QString& Base, const QString& Ext, const QString& Folder) {
    for (int N = 0;; ++N) {
        const QString Bare = Base + QString::number(N) + Ext;
        const QString Name = Folder.isEmpty() ? Bare : QDir(Folder).filePath(Bare);
        if (!QFileInfo::exists(Name))
            return Name;
    }
}

QString ScreenshotFolder(const QString& SourcePath) {
    const QFileInfo Source(SourcePath);
    const QFileInfo Beside(Source.isDir() ? Source.absoluteFilePath() : Source.absolutePath());
    if (!SourcePath.isEmpty() && Beside.isDir() && Beside.isWritable())
        return Beside.absoluteFilePath();
    const QString Pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QFileInfo PicturesInfo(Pictures);
    if (!Pictures.isEmpty() && PicturesInfo.isDir() && PicturesInfo.isWritable())
        return Pictures;
    return QDir::homePath();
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
