#pragma once

// Jobs and helpers the writers' text tests share.

#include "core/encode_job.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The project /video/film.d2v of two VOB files, 720 x 576 at 25 f/s, cropped by 8 left and
// right, 2 at the top and 5 at the bottom, resized to 640 x 352.
inline EncodeJob ProjectJob(Resizer Resize = Resizer::Bicubic) {
    EncodeJob Job;
    Job.Source.Kind = SourceKind::Project;
    Job.Source.Path = QStringLiteral("/video/film.d2v");
    Job.Source.Files = {QStringLiteral("/video/VTS_01_1.VOB"),
                        QStringLiteral("/video/VTS_01_2.VOB")};
    Job.Source.Width = 720;
    Job.Source.Height = 576;
    Job.Source.FrameRate = Fraction(25, 1);
    Job.Crop = {8, 8, 2, 5};
    Job.Size = {640, 352, Resize};
    Job.Bitrate = {946, 128, 700};
    return Job;
}

// One VOB file at 29.97 f/s.
inline EncodeJob FileJob(const QString& File) {
    EncodeJob Job = ProjectJob(Resizer::Lanczos);
    Job.Source.Kind = SourceKind::ProgramStream;
    Job.Source.Path = File;
    Job.Source.Files = {File};
    Job.Source.FrameRate = Fraction(30000, 1001);
    return Job;
}

// Writes Text in UTF-8 as Name in Folder; returns its path.
inline QString Write(const QString& Folder, const QString& Name, const QString& Text) {
    const QString Path = QDir(Folder).filePath(Name);
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text.toUtf8());
    return Path;
}
