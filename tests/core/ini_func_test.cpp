#include "core/app_paths.h"
#include "core/ini_func.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include "qt_printers.h"
#include "settings_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class IniFunc : public ::testing::Test, protected SettingsFolder {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // The message of the error a write raises, or "" when it succeeds.
    static QString WriteError(int Size = 800) {
        try {
            IniWriteInteger(QStringLiteral("Bitrate"), QStringLiteral("size"), Size);
        } catch (const EInOutError& Error) {
            return Error.message();
        }
        return QString();
    }
};

TEST_F(IniFunc, AppDirEndsWithTheDelimiter) {
    EXPECT_EQ(GetAppDir(), Dir.path() + "/");
    SetAppDirForTests(QString());
    EXPECT_EQ(GetAppDir(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(IniFunc, MissingFileGivesDefaults) {
    EXPECT_EQ(IniReadString("Bitrate", "duration", "13000"), "13000");
    EXPECT_EQ(IniReadInteger("Bitrate", "size", 700), 700);
    EXPECT_TRUE(IniReadBool("Overhead", "standard avi", true));
    EXPECT_FALSE(IniReadBool("Bitrate", "external audio", false));
    EXPECT_FALSE(QFile::exists(Path())); // reading never creates the file
}

TEST_F(IniFunc, ReadsLikeTheProfileReader) {
    Put("; written by hand\n"
        "[Misc]\n"
        "hex=99\n"
        "[OverHead]\n"
        "Hex=0x10\n"
        "upper=0X1f\n"
        "junk=12abc\n"
        "neg=-5\n"
        "  Min Width =  42  \n"
        "empty=\n"
        "zero=0\n"
        "seven=7\n"
        "word=true\n"
        "yes=yes\n"
        "quoted=\"1.78\"\n"
        "odd line without equals\n"
        "hex=77\n"
        "[overhead]\n"
        "late=1\n");
    const QString S = QStringLiteral("overhead");
    const struct {
        const char* Key;
        int Expected;
    } Integers[] = {{"HEX", 16},       {"upper", 31}, {"junk", -1},    {"neg", -5},
                    {"min width", 42}, {"empty", -1}, {"missing", -1}, {"late", -1}};
    for (const auto& I : Integers)
        EXPECT_EQ(IniReadInteger(S, I.Key, -1), I.Expected) << I.Key;

    const struct {
        const char* Key;
        bool Default;
        bool Expected;
    } Bools[] = {{"zero", true, false}, {"seven", false, true}, {"word", false, false},
                 {"word", true, true},  {"yes", false, false},  {"yes", true, true},
                 {"neg", false, true}};
    for (const auto& B : Bools)
        EXPECT_EQ(IniReadBool(S, B.Key, B.Default), B.Expected) << B.Key << " " << B.Default;

    EXPECT_EQ(IniReadString("OVERHEAD", "MIN WIDTH", "x"), "42");
    EXPECT_EQ(IniReadString(S, "quoted", "x"), "1.78");
    EXPECT_EQ(IniReadString(S, "empty", "x"), "");
    EXPECT_EQ(IniReadString("Misc", "hex", "x"), "99");
    EXPECT_EQ(IniReadString("Nowhere", "hex", "x"), "x");
}

TEST_F(IniFunc, JunkAndUnreadableFilesGiveDefaults) {
    Put(QByteArray("\0\xff\xfe[Over\0head]\n\x01=\x02\r\r\n[", 20));
    EXPECT_EQ(IniReadInteger("Overhead", "audio type", 2), 2);
    EXPECT_EQ(IniReadString("Overhead", "\x01", "d"), "d");
    // A folder where the file should be cannot be read either.
    QFile::remove(Path());
    ASSERT_TRUE(QDir(Dir.path()).mkdir("kadrel2.ini"));
    EXPECT_EQ(IniReadInteger("Overhead", "audio type", 2), 2);
}

TEST_F(IniFunc, FirstWritesCreateFileAndSections) {
    IniWriteInteger("Bitrate", "size", -5);
    IniWriteBool("Bitrate", "external audio", true);
    IniWriteString("Resolution", "aspect ratio", "1.78");
    IniWriteBool("Filters", "filter pairs", false);
    IniWriteString("Resolution", "note", "two\nlines"); // stays one entry
    EXPECT_EQ(Content(), "[Bitrate]\n"
                         "size=-5\n"
                         "external audio=1\n"
                         "[Resolution]\n"
                         "aspect ratio=1.78\n"
                         "note=two lines\n"
                         "[Filters]\n"
                         "filter pairs=0\n");
    EXPECT_EQ(IniReadInteger("bitrate", "SIZE", 0), -5);
    EXPECT_TRUE(IniReadBool("Bitrate", "external audio", false));
    EXPECT_FALSE(IniReadBool("Filters", "filter pairs", true));
    // Nothing is cached: a change made behind our back is read at once.
    Put("[Bitrate]\nsize=9\n");
    EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 9);
}

TEST_F(IniFunc, WriteReplacesOneLineAndKeepsTheRest) {
    const QByteArray Before = "\xEF\xBB\xBF; comment = not a key\r\n"
                              "[Bitrate]\r\n"
                              "Size = 700 ; old\r\n"
                              "odd line\r\n"
                              "\r\n"
                              "[Overhead]\r\n"
                              "size=1\r\n"
                              "  \r\n"
                              "[Tail]\r\n"
                              "last=no line break";
    Put(Before);
    IniWriteInteger("BITRATE", "size", 4400);
    QByteArray Expected = Before;
    Expected.replace("Size = 700 ; old", "size=4400");
    EXPECT_EQ(Content(), Expected);

    // A new key goes after the section's last line, a new section at the end,
    // in the file's own line breaks.
    IniWriteBool("Overhead", "use frames", false);
    Expected.replace("size=1\r\n", "size=1\r\nuse frames=0\r\n");
    EXPECT_EQ(Content(), Expected);
    IniWriteString("Tail", "more", "x");
    IniWriteString("Misc", "retrieve vob duration", "1");
    Expected += "\r\nmore=x\r\n[Misc]\r\nretrieve vob duration=1\r\n";
    EXPECT_EQ(Content(), Expected);
    EXPECT_EQ(IniReadInteger("Overhead", "size", 0), 1);
}

// A lone CR ends a line as CRLF and LF do, for reading and writing alike: a
// CRLF file cut after its last CR and a file of CR-only lines read every key,
// and a new key gets a line of its own in the line break the file already uses.
TEST_F(IniFunc, LoneCarriageReturnEndsALine) {
    const struct {
        const char* Before;
        const char* After; // once "b" is written
    } Cases[] = {
        {"[s]\r\na=1\r", "[s]\r\na=1\rb=2\r\n"},
        {"[s]\ra=1\r", "[s]\ra=1\rb=2\r"},
        {"[s]\ra=1", "[s]\ra=1\rb=2\r"},
        {"[t]\rx=0\r[s]\ra=1\r\r[u]\r", "[t]\rx=0\r[s]\ra=1\rb=2\r\r[u]\r"},
        {"[s]\na=1\r\r\n", "[s]\na=1\rb=2\n\r\n"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Before);
        Put(C.Before);
        EXPECT_EQ(IniReadString("s", "a", "x"), "1");
        IniWriteInteger("s", "b", 2);
        EXPECT_EQ(Content(), C.After);
        // A second write replaces the key in place rather than adding a line.
        IniWriteInteger("s", "b", 3);
        EXPECT_EQ(Content(), QByteArray(C.After).replace("b=2", "b=3"));
        EXPECT_EQ(IniReadString("s", "a", "x"), "1");
        EXPECT_EQ(IniReadInteger("s", "b", 0), 3);
        QFile::remove(Path());
    }
    // A new section after a last line that ends in a lone CR.
    Put("[s]\r\na=1\r");
    IniWriteBool("Filters", "filter extreme", true);
    EXPECT_EQ(Content(), "[s]\r\na=1\r[Filters]\r\nfilter extreme=1\r\n");
    EXPECT_TRUE(IniReadBool("Filters", "filter extreme", false));
}

// A UTF-8 byte-order mark is no part of the first line: the file reads and
// writes like the same file without it, and the mark stays at its start.
TEST_F(IniFunc, ByteOrderMarkIsKeptAndIgnored) {
    const QByteArray Bom = "\xEF\xBB\xBF";
    const struct {
        QByteArray Before;
        QByteArray After; // once Filters/filter extreme=1 is written
    } Cases[] = {
        {Bom + "[Filters]\r\nfilter extreme=0\r\n", Bom + "[Filters]\r\nfilter extreme=1\r\n"},
        {Bom + "[filters]\nsake only=1\n", Bom + "[filters]\nsake only=1\nfilter extreme=1\n"},
        {Bom, Bom + "[Filters]\nfilter extreme=1\n"},
        {Bom + "\r\n[x]\r\n", Bom + "\r\n[x]\r\n[Filters]\r\nfilter extreme=1\r\n"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Before.toStdString());
        Put(C.Before);
        EXPECT_EQ(IniReadBool("Filters", "sake only", false), C.Before.contains("sake only=1"));
        IniWriteBool("Filters", "filter extreme", true);
        EXPECT_EQ(Content(), C.After);
        IniWriteBool("Filters", "filter extreme", true);
        EXPECT_EQ(Content(), C.After) << "a second write changes nothing";
        EXPECT_TRUE(IniReadBool("Filters", "filter extreme", false));
        QFile::remove(Path());
    }
    // Past the file's start U+FEFF is a character like any other: names and
    // values starting with it match and read back.
    const QString Odd = QStringLiteral("\uFEFFnote");
    IniWriteString(Odd, Odd, Odd);
    IniWriteString(Odd, Odd, Odd);
    EXPECT_EQ(IniReadString(Odd, Odd, "x"), Odd);
    EXPECT_EQ(Content(), "[" + Odd.toUtf8() + "]\n" + Odd.toUtf8() + "=" + Odd.toUtf8() + "\n");
}

// A UTF-16 file (byte-order mark FF FE or FE FF) is read and written as
// UTF-16 in its own byte order; untouched lines keep every byte, even an odd
// last byte that is no whole character.
TEST_F(IniFunc, Utf16FilesStayUtf16) {
    const auto Utf16 = [](const QString& Text, bool BigEndian) -> QByteArray {
        QStringEncoder Encoder(BigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                               QStringConverter::Flag::WriteBom);
        return Encoder(Text);
    };
    for (const bool BigEndian : {false, true}) {
        SCOPED_TRACE(BigEndian ? "big-endian" : "little-endian");
        Put(Utf16(QStringLiteral("[Bitrate]\r\nsize=1400\r\nnote=\u00e9t\u00e9\r\n"), BigEndian));
        EXPECT_EQ(IniReadInteger("bitrate", "SIZE", 0), 1400);
        EXPECT_EQ(IniReadString("Bitrate", "note", ""), QStringLiteral("\u00e9t\u00e9"));
        IniWriteInteger("Bitrate", "size", 700);
        IniWriteString("Bitrate", "fps", "2");
        IniWriteBool("Misc", "retrieve vob duration", true);
        EXPECT_EQ(Content(),
                  Utf16(QStringLiteral("[Bitrate]\r\nsize=700\r\nnote=\u00e9t\u00e9\r\nfps=2\r\n"
                                       "[Misc]\r\nretrieve vob duration=1\r\n"),
                        BigEndian));
        EXPECT_EQ(IniReadInteger("Bitrate", "fps", 0), 2);

        // A mark alone is an empty UTF-16 file; a stray last byte stays last.
        Put(Utf16({}, BigEndian) + "x");
        IniWriteInteger("Bitrate", "size", 1);
        EXPECT_EQ(Content(), Utf16(QStringLiteral("[Bitrate]\nsize=1\n"), BigEndian) + "x");
        EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 1);
        QFile::remove(Path());
    }
}

// Saving many keys reads the file once, not once per key; a key that already
// holds its value leaves the file untouched; and a change made by someone
// else is still seen at the next call, even one that keeps the size and comes
// at once.
TEST_F(IniFunc, FileIsReadAgainOnlyWhenItChanged) {
    const QDateTime HourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto Modified = [this] { return QFileInfo(Path()).lastModified(); };
    Put("[Bitrate]\nsize=700\nfps=2\n");
    {
        QFile File(Path());
        ASSERT_TRUE(File.open(QIODevice::ReadWrite));
        ASSERT_TRUE(File.setFileTime(HourAgo, QFileDevice::FileModificationTime));
    }
    const int Before = IniFileReadsForTests();
    EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 700);
    EXPECT_EQ(IniReadInteger("Bitrate", "fps", 0), 2);
    EXPECT_EQ(IniReadInteger("Bitrate", "missing", 5), 5);
    IniWriteInteger("Bitrate", "fps", 2);
    EXPECT_EQ(Modified(), HourAgo) << "an unchanged value is not written";
    IniWriteInteger("Bitrate", "size", 1400);
    IniWriteInteger("Bitrate", "fps", 3);
    EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 1400);
    EXPECT_EQ(IniFileReadsForTests(), Before + 1);
    EXPECT_EQ(Content(), "[Bitrate]\nsize=1400\nfps=3\n");

    Put("[Bitrate]\nsize=99\n");
    EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 99);
    Put("[Bitrate]\nsize=98\n");
    EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 98);
    IniWriteInteger("Bitrate", "fps", 1);
    EXPECT_EQ(Content(), "[Bitrate]\nsize=98\nfps=1\n");
    QFile::remove(Path());
    EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 0);
    IniWriteInteger("Bitrate", "fps", 1);
    EXPECT_EQ(Content(), "[Bitrate]\nfps=1\n");
}

TEST_F(IniFunc, RefusedWritesRaiseAndKeepTheOldFile) {
    // A folder in place of the file refuses writes whoever we are.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("kadrel2.ini"));
    EXPECT_EQ(WriteError(), "Unable to write to " + Path());
    ASSERT_TRUE(QDir(Dir.path()).rmdir("kadrel2.ini"));

    // So does a settings folder that cannot be made because a regular file
    // stands in its way: the program's "folder" is no folder, and neither is
    // the configuration folder it falls back to.
    const QString Blocker = Dir.filePath("blocker");
    {
        QFile File(Blocker);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("keep");
    }
    SetAppDirForTests(Blocker);
    const QByteArray ConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", Blocker.toLocal8Bit());
    EXPECT_EQ(WriteError(), "Unable to write to " + Blocker + "/kadrel/kadrel2.ini");
    qputenv("XDG_CONFIG_HOME", ConfigHome);
    QFile File(Blocker);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "keep");
}

TEST_F(IniFunc, ReadOnlyFileAndFolderRefuseWrites) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where file permissions do not stop writes";
    const QByteArray Old = "[Bitrate]\nsize=700\n";
    Put(Old);
    QFile::setPermissions(Path(), QFile::ReadOwner);
    EXPECT_EQ(WriteError(), "Unable to write to " + Path());
    EXPECT_EQ(WriteError(700), "Unable to write to " + Path()) << "even for the value it holds";
    EXPECT_EQ(Content(), Old);

    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(WriteError(), "Unable to write to " + Path());
    EXPECT_EQ(WriteError(700), "Unable to write to " + Path());
    EXPECT_EQ(Content(), Old);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kadrel2.ini"});
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A batch writes nothing until it commits, then every key in one write onto
// the file as it stands then; a refused commit keeps the old file whole.
TEST_F(IniFunc, ABatchWritesAllItsKeysAtOnce) {
    Put("; mine\n[Bitrate]\nsize=700\n");
    {
        IniBatch Batch;
        IniWriteInteger("Bitrate", "size", 1400);
        IniWriteInteger("Bitrate", "fps", 3);
        EXPECT_EQ(IniReadInteger("Bitrate", "size", 0), 1400) << "reads see gathered writes";
        EXPECT_EQ(Content(), "; mine\n[Bitrate]\nsize=700\n") << "nothing written yet";
        // A line someone else adds meanwhile is kept.
        Put("; mine\n[Bitrate]\nsize=700\n[Misc]\nnote=1\n");
        Batch.Commit();
        EXPECT_EQ(Content(), "; mine\n[Bitrate]\nsize=1400\nfps=3\n[Misc]\nnote=1\n");
        IniWriteInteger("Bitrate", "fps", 4);
    }
    EXPECT_EQ(IniReadInteger("Bitrate", "fps", 0), 3) << "an uncommitted write is dropped";

    QFile::remove(Path());
    ASSERT_TRUE(QDir(Dir.path()).mkdir("kadrel2.ini"));
    IniBatch Refused;
    IniWriteInteger("Bitrate", "size", 1400);
    try {
        Refused.Commit();
        ADD_FAILURE() << "a folder took the settings";
    } catch (const EInOutError& Error) {
        EXPECT_EQ(Error.message(), "Unable to write to " + Path());
    }
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

// A complete copy left by a save killed before its rename, under the name
// earlier versions gave their copies, goes at the next save once it is old.
TEST_F(IniFunc, AStaleCopyOfTheSettingsGoesAtTheNextSave) {
    const QString Stale = Path() + ".Ab3dE9";
    const QString Kept = Path() + ".backup";
    for (const QString& Name : {Stale, Kept}) {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("[Bitrate]\nsize=1\n");
        File.flush();
        ASSERT_TRUE(File.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    IniWriteInteger("Bitrate", "size", 900);
    EXPECT_FALSE(QFile::exists(Stale));
    EXPECT_TRUE(QFile::exists(Kept));
}

} // namespace
