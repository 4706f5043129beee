#pragma once

#include <QImage>
#include <QString>

// Still pictures of the crop window: the names proposed for screenshots and
// saving the current frame as BMP or PNG.

// Base + N + Ext for the smallest N = 0, 1, 2, ... such that nothing of that
// name exists in Folder, as a path in Folder, or in the current working
// folder as a bare name when Folder is empty ("Screenshot", ".png" gives
// "Screenshot0.png" first). A folder of that name counts as taken too:
// saving over it would fail.
QString GetFreeFileName(const QString& Base, const QString& Ext, const QString& Folder = {});

// Where screenshots of the source at SourcePath are proposed: beside it
// when that folder takes files, else the user's Pictures folder (a source on
// a mounted disc), else the home folder.
QString ScreenshotFolder(const QString& SourcePath);

// FileName with "." + Ext added when its file part has no extension, as the
// save dialog does for a bare typed name; Ext is given without its dot.
// A name with an extension, or one ending in a folder separator, is kept.
QString WithExtension(const QString& FileName, const QString& Ext);

// Save Picture at its full size: an uncompressed Windows BMP (40-byte info
// header, 24 bits per pixel, no palette, bottom-up rows padded to 4 bytes),
// or a truecolour PNG (RGB, 8 bits per sample). The file is written whole
// into a temporary file that then replaces FileName, so a failure leaves no
// partial file and an existing file unchanged. A failure raises EInOutError
// carrying the file name and the system's reason.
void SaveBitmapFile(const QImage& Picture, const QString& FileName);
void SavePngFile(const QImage& Picture, const QString& FileName);
