#pragma once

// Shared by the benchmarks: streams generated once into the data folder, the tools they
// are set against, memory and byte counts, and the frame code of a raw picture.

#include "test_video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

// A file in the data folder, made by Make on first use.
inline QString Generated(const QString& Name, const std::function<void(const QString&)>& Make) {
    const QString Dir = QStringLiteral(KADREL_BENCH_DATA);
    QDir().mkpath(Dir);
    const QString File = Dir + QLatin1Char('/') + Name;
    if (!QFileInfo(File).exists() || QFileInfo(File).size() == 0) {
        std::fprintf(stderr, "Generating %s (once)...\n", qPrintable(File));
        const QString Part = File + QStringLiteral(".part");
        Make(Part);
        QFile::remove(File);
        QFile::rename(Part, File);
    }
    return File;
}

// A command-line tool on the PATH; empty when there is none.
inline QString Tool(const char* Name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(Name));
}

// Resident memory now, in MiB (not the process peak: the paths run one after the other).
inline double ResidentMiB() {
    long Pages = 0, Resident = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(Statm, "%ld %ld", &Pages, &Resident) != 2)
            Resident = 0;
        std::fclose(Statm);
    }
    return static_cast<double>(Resident) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

inline double MiB(int64_t Bytes) {
    return static_cast<double>(Bytes) / (1024.0 * 1024.0);
}

// The frame code in a raw picture of the ffmpeg tool (24-bit, top row first), -1 for none.
inline int FrameInRaw(const QString& Output, const TTestVideoSpec& Spec) {
    QFile Raw(Output);
    if (!Raw.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Top = Raw.readAll();
    const int Row = Spec.Width * 3;
    if (Top.size() != Row * Spec.Height)
        return -1;
    QByteArray Bottom(Top.size(), Qt::Uninitialized);
    for (int Y = 0; Y < Spec.Height; ++Y)
        std::copy_n(Top.constData() + Y * Row, Row, Bottom.data() + (Spec.Height - 1 - Y) * Row);
    return ReadFrameNumber(reinterpret_cast<const uint8_t*>(Bottom.constData()), Spec.Width,
                           Spec.Height, Spec);
}

// A generated stream of Spec, made once.
inline QString GeneratedStream(const QString& Name, const TTestVideoSpec& Spec) {
    return Generated(Name, [&Spec](const QString& File) { WriteTestVideo(File, Spec); });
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
