#pragma once

// Files the benchmarks share the making of: written once into the data folder of the build
// tree (KADREL_BENCH_DATA), under a ".part" name until complete, and reused by later runs.

#include "test_video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <functional>

// A file in the data folder, made by Make on first use.
inline QString GeneratedFile(const QString& Name, const std::function<void(const QString&)>& Make) {
    const QString Dir = QStringLiteral(KADREL_BENCH_DATA);
    const QString File = Dir + QLatin1Char('/') + Name;
    if (QFileInfo(File).size() > 0)
        return File;
    QDir().mkpath(Dir);
    std::fprintf(stderr, "Generating %s (once)...\n", qPrintable(File));
    const QString Part = File + QStringLiteral(".part");
    Make(Part);
    QFile::remove(File);
    QFile::rename(Part, File);
    return File;
}

// A stream of the test-video generator in the data folder, written on first use.
inline QString GeneratedStream(const QString& Name, const TTestVideoSpec& Spec) {
    return GeneratedFile(Name, [&Spec](const QString& File) { WriteTestVideo(File, Spec); });
}
