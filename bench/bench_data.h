#pragma once

// Streams the benchmarks share, written by the test-video generator into
// the folder KADREL_BENCH_DATA on first use and reused after.

#include "test_video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

inline QString BenchData() {
    return QStringLiteral(KADREL_BENCH_DATA);
}

// The stream Name in the data folder, written now when it is not there yet.
inline QString BenchStream(const QString& Name, const TTestVideoSpec& Spec) {
    const QString File = BenchData() + QLatin1Char('/') + Name;
    if (QFileInfo(File).size() > 0)
        return File;
    QDir().mkpath(BenchData());
    std::fprintf(stderr, "Generating %s (once)...\n", qPrintable(File));
    const QString Part = File + QStringLiteral(".part");
    WriteTestVideo(Part, Spec);
    QFile::remove(File);
    QFile::rename(Part, File);
    return File;
}

// Three files of 30:00, 29:21 and 30:39 at 176 x 144 and 2.5 Mbit/s. The picture may be
// small, but the bitrate may not: the duration scan looks 100000 bytes before the end, which
// at this rate is 0.3 s, so it lands in the last second as on a DVD. About 570 MB a file.
inline QStringList DurationSet() {
    QStringList Files;
    for (const int Frames : {45000, 44025, 45975})
        Files << BenchStream(QStringLiteral("duration-176x144-2500k-%1.vob").arg(Frames),
                             {.Width = 176, .Height = 144, .Frames = Frames, .BitRateKbit = 2500});
    return Files;
}
