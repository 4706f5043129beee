/*
 * Declares a loader that turns a screenshot file's name into a QImage.
 */
#pragma once

#include <QImage>
#include <QString>

QImage LoadScreenshotFile(const QString& FileName);
