#pragma once

// Files the benchmarks share the making of: written once into the data folder of the build
// tree (KADREL_BENCH_DATA), under a ".part" name until complete, and reused by later runs.

#include "test_video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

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

// Three files of 30:00, 29:21 and 30:39 at 176 x 144 and 2.5 Mbit/s. The picture may be
// small, but the bitrate may not: the scan looks 100000 bytes before the end, which at this
// rate is 0.3 s, so it lands in the last second as on a DVD. About 570 MB a file.
inline QStringList DurationSet() {
    QStringList Files;
    for (const int Frames : {45000, 44025, 45975})
        Files << GeneratedStream(
            QStringLiteral("duration-176x144-2500k-%1.vob").arg(Frames),
            {.Width = 176, .Height = 144, .Frames = Frames, .BitRateKbit = 2500});
    return Files;
}
