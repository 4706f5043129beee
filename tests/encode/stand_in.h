#pragma once

#include "encode/encode_runner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Stand-ins for the encoders: small sh scripts that print what the real
// programs print, write a file, fail or wait until they are killed.

// Writes Body as the executable sh script Name in Folder; its path.
inline QString WriteStandIn(const QTemporaryDir& Folder, const QString& Name,
                            const QByteArray& Body) {
    const QString Path = Folder.filePath(Name);
    QFile Script(Path);
    if (!Script.open(QIODevice::WriteOnly))
        return {};
    Script.write("#!/bin/sh\n" + Body);
    Script.close();
    Script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return Path;
}

// A pass of the ffmpeg tool: records its arguments (NUL-separated) in the
// file Record, reports half of a 10-second film and then the end, and
// writes "encoded" into its last argument. Record holds no quote.
inline QByteArray FfmpegPass(const QString& Record) {
    return "printf '%s\\0' \"$@\" > '" + Record.toUtf8() +
           "'\n"
           "for last; do :; done\n"
           "printf 'fps=50.0\\nout_time_us=5000000\\nspeed=2x\\nprogress=continue\\n'\n"
           "printf 'encoded' > \"$last\"\n"
           "printf 'out_time_us=10000000\\nprogress=end\\n'\n";
}

// The arguments a stand-in recorded.
inline QStringList Recorded(const QString& Path) {
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QStringList Arguments;
    for (const QByteArray& Argument : File.readAll().split('\0'))
        Arguments << QString::fromUtf8(Argument);
    Arguments.removeLast(); // after the last NUL
    return Arguments;
}

// Runs Plan to its end; the result and every progress report.
struct PlanRun {
    EncodeResult Result;
    QList<EncodeProgress> Reports;
    QStringList Log;
};

inline PlanRun RunPlan(const EncodePlan& Plan, const QString& Output) {
    EncodeRunner Runner;
    PlanRun Run;
    QObject::connect(&Runner, &EncodeRunner::progress,
                     [&Run](const EncodeProgress& Progress) { Run.Reports << Progress; });
    QObject::connect(&Runner, &EncodeRunner::logLine,
                     [&Run](const QString& Line) { Run.Log << Line; });
    QSignalSpy Finished(&Runner, &EncodeRunner::finished);
    QObject::connect(&Runner, &EncodeRunner::finished,
                     [&Run](const EncodeResult& Result) { Run.Result = Result; });
    Runner.start(Plan, Output);
    EXPECT_TRUE(Finished.wait(60000));
    EXPECT_FALSE(Runner.running());
    return Run;
}

// What a folder holds, by name.
inline QStringList Entries(const QString& Folder) {
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot |
                                  QDir::System);
}
