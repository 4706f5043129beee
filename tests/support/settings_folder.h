#pragma once

#include "core/app_paths.h"
#include "core/ini_func.h"

#include <QFile>
#include <QTemporaryDir>

// A fresh temporary folder in place of the program's folder, where the
// settings file kadrel2.ini lives, for as long as the object lives.
class SettingsFolder {
public:
    SettingsFolder() { SetAppDirForTests(Dir.path()); }
    ~SettingsFolder() { SetAppDirForTests({}); }

    // The settings file's full path.
    QString Path() const { return Dir.filePath(QStringLiteral("kadrel2.ini")); }
    // Replaces the settings file with Text.
    void Put(const QByteArray& Text) const {
        QFile File(Path());
        if (File.open(QIODevice::WriteOnly))
            File.write(Text);
    }
    // The settings file's bytes; empty when there is none.
    QByteArray Content() const {
        QFile File(Path());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
};
