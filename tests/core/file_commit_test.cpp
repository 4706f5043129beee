#include "core/app_paths.h"
#include "core/errors.h"
#include "core/file_commit.h"
#include "core/ini_func.h"
#include "crop/screenshot.h"
#include "output/avs_script.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    OutputFile File(Path);
    ASSERT_EQ(File.Open(), QString());
    EXPECT_EQ(File.Write("new"), QString());
    QFile Read(Path);
    ASSERT_TRUE(Read.open(QIODevice::ReadOnly));
    EXPECT_EQ(Read.readAll(), QByteArray("new"));
}

namespace {

// The kind of node at Path, as stat sees it.
mode_t NodeType(const QString& Path) {
    struct stat Node {};
    return stat(QFile::encodeName(Path).constData(), &Node) == 0 ? Node.st_mode & S_IFMT : 0;
}

} // namespace

// A pipe named as the output is written through, as "-o /dev/stdout" or a
// FIFO means; it stays a pipe, and no copy is left beside it.
TEST(FileCommit, APipeIsWrittenThroughAndKept) {
    QTemporaryDir Folder;
    for (const Writer& W : Writers) {
        if (QLatin1String(W.Name) == QLatin1String("settings"))
            continue;
        SCOPED_TRACE(W.Name);
        const QString Fifo = Folder.filePath(QLatin1String(W.File));
        ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
        QByteArray Received;
        std::thread Reader([&] {
            QFile In(Fifo);
            if (In.open(QIODevice::ReadOnly))
                Received = In.readAll();
        });
        EXPECT_NO_THROW(W.Write(Fifo));
        Reader.join();
        EXPECT_GT(Received.size(), 1000);
        EXPECT_EQ(NodeType(Fifo), mode_t(S_IFIFO));
        EXPECT_EQ(
            QDir(Folder.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QLatin1String(W.File)});
        QFile::remove(Fifo);
    }
}

// Private device nodes made in a temporary folder: a character device (the
// system's null device) takes the bytes and stays a device; a block device is
// refused by name and never replaced.
TEST(FileCommit, DevicesAreWrittenThroughOrRefusedNeverReplaced) {
    QTemporaryDir Folder;
    const QString Null = Folder.filePath(QStringLiteral("null.png"));
    const QString Block = Folder.filePath(QStringLiteral("disk.png"));
    if (mknod(QFile::encodeName(Null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(QFile::encodeName(Block).constData(), S_IFBLK | 0600, makedev(7, 200)) != 0)
        GTEST_SKIP() << "making device nodes needs root";
    for (const Writer& W : Writers) {
        if (QLatin1String(W.Name) == QLatin1String("settings"))
            continue;
        SCOPED_TRACE(W.Name);
        EXPECT_NO_THROW(W.Write(Null));
        EXPECT_EQ(NodeType(Null), mode_t(S_IFCHR));
        try {
            W.Write(Block);
            ADD_FAILURE() << "a block device was written to";
        } catch (const KadrelError& Error) {
            EXPECT_TRUE(Error.message().contains(QStringLiteral("device")))
                << Error.message().toStdString();
        }
        EXPECT_EQ(NodeType(Block), mode_t(S_IFBLK));
    }
    EXPECT_EQ(QDir(Folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("disk.png"), QStringLiteral("null.png")}));
}

// A copy left by a run killed between writing and renaming goes at the next
// save of the same file; a fresh copy (another run's save in progress) and
// names that only look alike stay.
TEST(FileCommit, StaleCopiesOfTheSameFileGoAtTheNextSave) {
    QTemporaryDir Folder;
    const QDir Dir(Folder.path());
    const QDateTime Old = QDateTime::currentDateTimeUtc().addSecs(-2 * StaleCopySeconds);
    const struct {
        const char* Name;
        bool Old, Kept;
    } Files[] = {
        {"film.avs.kadrel-a1B2c3", true, false}, {"film.avs.kadrel-Zz9Zz9", false, true},
        {"film.avs.backup", true, true},         {"film.avs.kadrel-a1B2c3d", true, true},
        {"film.avs.kadrel-backup", true, true},  {"other.avs.kadrel-a1B2c3", true, true},
    };
    for (const auto& F : Files) {
        QFile File(Dir.filePath(QLatin1String(F.Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("copy");
        File.flush();
        if (F.Old) {
            ASSERT_TRUE(File.setFileTime(Old, QFileDevice::FileModificationTime));
        }
    }
    WriteScript(Dir.filePath(QStringLiteral("film.avs")), QStringLiteral("new"));
    for (const auto& F : Files)
        EXPECT_EQ(QFile::exists(Dir.filePath(QLatin1String(F.Name))), F.Kept) << F.Name;
}
