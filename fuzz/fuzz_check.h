#pragma once

// A property a fuzz target found broken ends the run like a crash, so the
// fuzzer keeps the input that broke it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool Holds, const char* Property) {
    if (Holds)
        return;
    std::fprintf(stderr, "Property broken: %s\n", Property);
    std::abort();
}

// The readers under test take a named file: each input goes to this
// process's own temporary file, Name its pattern with %1 for the process id,
// removed when the run ends.
struct FuzzInputFile {
    const QString Path;

    explicit FuzzInputFile(const char* Name)
        : Path(QDir::temp().filePath(
              QString::fromLatin1(Name).arg(QCoreApplication::applicationPid()))) {}
    ~FuzzInputFile() { QFile::remove(Path); }

    void Put(const QByteArray& Bytes) const {
        QFile File(Path);
        FuzzCheck(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size(),
                  "the input file can be written");
    }
};
