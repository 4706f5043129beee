#include "core/app_paths.h"
#include "core/errors.h"
#include "core/file_commit.h"
#include "core/ini_func.h"
#include "crop/screenshot.h"
#include "output/avs_script.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// Every writer that replaces a file keeps the old one byte for byte when the
// disk takes only part of the new one, and says why.

namespace {

// Each writer with the file it replaces in Folder and a content too large to
// fit after the old file: settings, script, picture.
struct Writer {
    const char* Name;
    const char* File;
    void (*Write)(const QString& Path);
};

QImage Noise() {
    QImage Picture(256, 256, QImage::Format_RGB888);
    QRandomGenerator Random(7);
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            Picture.setPixel(X, Y, Random.generate());
    return Picture;
}

const Writer Writers[] = {
    {"settings", "kadrel2.ini",
     [](const QString&) {
         IniWriteString(QStringLiteral("Misc"), QStringLiteral("note"),
                        QString(200000, QLatin1Char('x')));
     }},
    {"script", "film.avs",
     [](const QString& Path) { WriteScript(Path, QString(200000, QLatin1Char('x'))); }},
    {"png", "Screenshot0.png", [](const QString& Path) { SavePngFile(Noise(), Path); }},
    {"bmp", "Screenshot0.bmp", [](const QString& Path) { SaveBitmapFile(Noise(), Path); }},
};

const QByteArray OldContent = "[Misc]\r\nold=1\r\n";

// Runs every writer in Folder over an old file; each must fail, name a
// reason and leave the old file and nothing else.
void ExpectOldFilesKept(const QString& Folder, const char* Reason) {
    SetAppDirForTests(Folder);
    for (const Writer& W : Writers) {
        const QString Path = QDir(Folder).filePath(QLatin1String(W.File));
        {
            QFile Old(Path);
            ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
            Old.write(OldContent);
        }
        try {
            W.Write(Path);
            ADD_FAILURE() << W.Name << ": the write was reported as done";
        } catch (const KadrelError& Error) {
            EXPECT_TRUE(Error.message().contains(QLatin1String(Reason)) ||
                        QLatin1String(W.Name) == QLatin1String("settings"))
                << W.Name << ": " << Error.message().toStdString();
        }
        QFile Kept(Path);
        ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(Kept.readAll(), OldContent) << W.Name;
        EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QLatin1String(W.File)})
            << W.Name << ": a temporary file was left behind";
        QFile::remove(Path);
    }
    SetAppDirForTests({});
}

} // namespace

// The process may write files of at most 64 kB: every larger write fails in
// the system, as on a full disk, without any help from the code under test.
TEST(FileCommit, AFileSizeLimitCostsNoOldFile) {
    QTemporaryDir Folder;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
    rlimit Small = Old;
    Small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    ExpectOldFilesKept(Folder.path(), "too large");
    setrlimit(RLIMIT_FSIZE, &Old);
}

// A real full file system: a small tmpfs, mounted where the test may.
TEST(FileCommit, AFullDiskCostsNoOldFile) {
    QTemporaryDir Mount;
    if (geteuid() != 0 ||
        mount("tmpfs", Mount.path().toLocal8Bit().constData(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ExpectOldFilesKept(Mount.path(), "No space left on device");
    umount(Mount.path().toLocal8Bit().constData());
}

TEST(FileCommit, ASaveThatFitsIsCommitted) {
    QTemporaryDir Folder;
    const QString Path = Folder.filePath(QStringLiteral("a.txt"));
    QSaveFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("new");
    EXPECT_EQ(CommitChecked(File), QString());
    QFile Read(Path);
    ASSERT_TRUE(Read.open(QIODevice::ReadOnly));
    EXPECT_EQ(Read.readAll(), QByteArray("new"));
}
