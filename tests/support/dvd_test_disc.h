#pragma once

// The standard test DVD (StandardTestDvd), authored once per test program and shared by its
// tests: the folder, an ISO image of it, and fresh copies for the tests that damage or
// rearrange one.

#include "test_dvd.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

struct TestDisc {
    QString Folder;  // holds VIDEO_TS
    QString VideoTs; // the VIDEO_TS folder
    QString Image;   // an ISO image of Folder
    QString Sources; // piece1.mpg ... the streams the titles were authored from

    static const TestDisc& Standard() {
        static QTemporaryDir Dir;
        static const TestDisc Disc = [] {
            TestDisc Made;
            Made.Folder = Dir.filePath(QStringLiteral("disc"));
            Made.VideoTs = Made.Folder + QStringLiteral("/VIDEO_TS");
            Made.Image = Dir.filePath(QStringLiteral("disc.iso"));
            Made.Sources = Dir.filePath(QStringLiteral("sources"));
            WriteTestDvd(Made.Folder, Made.Sources, StandardTestDvd());
            WriteTestDvdImage(Made.Folder, Made.Image);
            return Made;
        }();
        return Disc;
    }

    // The source stream of a piece, numbered from 1 in authoring order.
    QString Piece(int Number) const {
        return QDir(Sources).filePath(QStringLiteral("piece%1.mpg").arg(Number));
    }

    // A copy of the disc folder in Into (which holds VIDEO_TS then); its VIDEO_TS folder.
    QString CopyTo(const QString& Into) const {
        const QString Target = Into + QStringLiteral("/VIDEO_TS");
        if (!QDir().mkpath(Target))
            throw std::runtime_error("cannot make a folder for the copy");
        for (const QString& Name : QDir(VideoTs).entryList(QDir::Files))
            if (!QFile::copy(QDir(VideoTs).filePath(Name), Target + '/' + Name))
                throw std::runtime_error("cannot copy the disc");
        return Target;
    }
};
