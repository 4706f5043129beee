/*
 * Tests the file helpers behind the script writers. They cover finding the WAVs in a folder and
 * the one that matches a project, and writing a script as UTF-8 in place of an older file,
 * runnable when asked. They also cover the errors raised as EInOutError, entering the project's
 * folder, naming a source by disc label or folder, and deriving the names of scripts and of the
 * videos beside them.
 */
#include "output/script_files.h"
#include "output/script_format.h"

#include "core/errors.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty
// QByteArray.
QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The ASSERT in this helper returns only from the helper, not from the calling test.
void Put(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
    File.write(Bytes);
}

// Every letter case of the extension counts, hidden files are included, and the folder named
// folder.wav, c.wav.txt and e.mp3 are left out.
TEST(WavFiles, TakesEveryLetterCaseAndHiddenFilesInNameOrder) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    for (const char* Name : {"b.wav", "A.WAV", ".hidden.wav", "d.Wav", "c.wav.txt", "e.mp3"})
        Put(Dir.filePath(QLatin1String(Name)), "RIFF");
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.wav")));
    EXPECT_EQ(WavFiles(Dir.path()), (QStringList{".hidden.wav", "A.WAV", "b.wav", "d.Wav"}));
    // A missing folder gives an empty list, not an error.
    EXPECT_EQ(WavFiles(Dir.filePath(QStringLiteral("missing"))), QStringList());
}

// The match is case-sensitive: "MOVIE_fr.wav" never matches "movie", and "Movie" matches nothing.
// An empty project name matches nothing, even though every name holds the empty string.
TEST(MatchingWav, IsTheLastNameHoldingTheProjectNameExactly) {
    const QStringList Wavs{"intro.wav", "movie.wav", "movie_de.WAV", "MOVIE_fr.wav"};
    EXPECT_EQ(MatchingWav(Wavs, QStringLiteral("movie")), "movie_de.WAV");
    EXPECT_EQ(MatchingWav(Wavs, QStringLiteral("intro")), "intro.wav");
    EXPECT_EQ(MatchingWav(Wavs, QStringLiteral("Movie")), "");
    EXPECT_EQ(MatchingWav(Wavs, QString()), "");
    EXPECT_EQ(MatchingWav({}, QStringLiteral("movie")), "");
}

TEST(WriteScript, WritesUtf8AndReplacesAnExistingFile) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Path = Dir.filePath(QStringLiteral("movie.avs"));
    Put(Path, "an older and longer script\r\n");
    // The é is encoded as its two UTF-8 bytes, and the longer older file is cut down to the new
    // length.
    WriteScript(Path, QStringLiteral("MPEG2Source(\"caf\u00e9.d2v\")\r\n"));
    EXPECT_EQ(ReadAll(Path), QByteArray("MPEG2Source(\"caf\xc3\xa9.d2v\")\r\n"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"movie.avs"});
}

TEST(WriteScript, MakesAShellScriptRunnableByEveryone) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // The mode bits alone (the "User" flags tell what this process may do).
    const auto Mode = [](const QString& File) {
        return QFile::permissions(File) &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    // The owner may read, write and run the file; group and others may read and run it.
    const QFileDevice::Permissions Runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther;
    const QString Path = Dir.filePath(QStringLiteral("film.sh"));
    // Also in place of a file that was not runnable.
    Put(Path, "older");
    // The old file starts readable and writable by its owner only, so the run bits must be added,
    // not just kept.
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    WriteScript(Path, QStringLiteral("#!/bin/bash\n"), true);
    EXPECT_EQ(Mode(Path), Runnable);
    EXPECT_EQ(ReadAll(Path), QByteArray("#!/bin/bash\n"));

    const QString Plain = Dir.filePath(QStringLiteral("film.vpy"));
    WriteScript(Plain, QStringLiteral("x"));
    // A script written without the flag gets no run bit for anyone.
    EXPECT_FALSE(Mode(Plain) &
                 (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"film.sh", "film.vpy"}));
}

TEST(ReplaceExtension, ReplacesTheFileNamesLastExtensionOnly) {
    EXPECT_EQ(ReplaceExtension(QStringLiteral("film"), QStringLiteral("sh")), "film.sh");
    // Only the dot in the file name counts: the dot in the folder name "a.b" is left alone.
    EXPECT_EQ(ReplaceExtension(QStringLiteral("/a.b/film.x.vob"), QStringLiteral("avi")),
              "/a.b/film.x.avi");
    EXPECT_EQ(ReplaceExtension(QStringLiteral("/a.b/film"), QStringLiteral("mkv")),
              "/a.b/film.mkv");
}

TEST(WriteScript, ReportsTheSystemsReasonAndLeavesOtherFilesAlone) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Missing = Dir.filePath(QStringLiteral("missing/movie.avs"));
    try {
        WriteScript(Missing, QStringLiteral("x"));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const EInOutError& Error) {
        // The message is the fixed prefix with the full path, then a non-empty reason from the
        // system.
        EXPECT_TRUE(Error.message().startsWith(QStringLiteral("Unable to write to ") + Missing +
                                               QStringLiteral(": ")))
            << Error.message().toStdString();
        EXPECT_GT(
            Error.message().size(),
            QString(QStringLiteral("Unable to write to ") + Missing + QStringLiteral(": ")).size());
    }
    // A failed write creates nothing.
    EXPECT_FALSE(QFile::exists(Missing));
}

TEST(WriteScript, LeavesAWriteProtectedScriptAsItWas) {
    // The superuser may write a read-only file, so the test would prove nothing under that
    // account.
    if (geteuid() == 0)
        GTEST_SKIP() << "write protection does not hold for the superuser";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Path = Dir.filePath(QStringLiteral("movie.avs"));
    Put(Path, "kept\r\n");
    // Read-only for the owner makes the write fail, and the old text must survive the failure.
    ASSERT_TRUE(QFile::setPermissions(Path, QFile::ReadOwner));
    EXPECT_THROW(WriteScript(Path, QStringLiteral("new\r\n")), EInOutError);
    EXPECT_EQ(ReadAll(Path), QByteArray("kept\r\n"));
}

TEST(EnterFolderOf, MakesTheProjectFolderCurrentOrRaises) {
    const QString Before = QDir::currentPath();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Project = Dir.filePath(QStringLiteral("movie.d2v"));
    // The folder path is returned as given, while the current path is compared in its canonical
    // form, since the temporary path may run through symbolic links.
    EXPECT_EQ(EnterFolderOf(Project), Dir.path());
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
    const QString Gone = Dir.filePath(QStringLiteral("gone/movie.d2v"));
    try {
        EnterFolderOf(Gone);
        ADD_FAILURE() << "entered a missing folder";
    } catch (const EInOutError& Error) {
        // The error names the folder, not the project file, followed by the system's reason.
        EXPECT_EQ(Error.message(), QStringLiteral("Unable to open the folder %1: %2")
                                       .arg(Dir.filePath(QStringLiteral("gone")),
                                            QStringLiteral("No such file or directory")));
    }
    // A failed entry leaves the current folder where it was.
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
    // The first current folder is restored so that later tests do not run inside a removed
    // temporary folder.
    QDir::setCurrent(Before);
}

// A disc image of 17 sectors whose primary volume descriptor carries Label.
QByteArray ImageWithLabel(const QByteArray& Label) {
    // An ISO 9660 image has its primary volume descriptor at sector 16, byte 32768; the first 16
    // sectors are left zero.
    QByteArray Image(17 * 2048, '\0');
    // The descriptor starts with type 1, "CD001" and version 1 (7 bytes); the 33 spaces move the
    // label to byte 40 of the descriptor.
    QByteArray Descriptor = QByteArray("\x01"
                                       "CD001\x01",
                                       7) +
                            QByteArray(33, ' ');
    // The label field is 32 bytes wide and padded with spaces.
    Descriptor += Label.leftJustified(32, ' ');
    Image.replace(16 * 2048, Descriptor.size(), Descriptor);
    return Image;
}

// An image is named by its label, unless the label is "DVD_VIDEO" or the image has no descriptor;
// then the file's base name is used. A disc folder is named by the nearest folder above that is
// neither "DVD" nor "VIDEO_TS", whether the path given is the folder, its VIDEO_TS or a file
// inside it. Projects and program streams take their file's base name.
TEST(SourceName, NamesADiscByItsLabelOrTheFolderThatNamesTheFilm) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QDir Root(Dir.path());
    ASSERT_TRUE(Root.mkpath(QStringLiteral("Casablanca/DVD/VIDEO_TS")));
    ASSERT_TRUE(Root.mkpath(QStringLiteral("Metropolis/VIDEO_TS")));
    Put(Root.filePath(QStringLiteral("Metropolis/VIDEO_TS/VTS_01_0.IFO")), "DVDVIDEO-VTS");
    Put(Root.filePath(QStringLiteral("rip.iso")), ImageWithLabel("NOSFERATU"));
    Put(Root.filePath(QStringLiteral("plain.iso")), ImageWithLabel("DVD_VIDEO"));
    Put(Root.filePath(QStringLiteral("udf.img")), QByteArray(17 * 2048, '\0'));
    const struct {
        SourceKind Kind;
        const char* Path;
        const char* Name;
    } Cases[] = {
        {SourceKind::DvdTitle, "rip.iso", "NOSFERATU"},
        {SourceKind::DvdTitle, "plain.iso", "plain"},
        {SourceKind::DvdTitle, "udf.img", "udf"},
        {SourceKind::DvdTitle, "Casablanca/DVD", "Casablanca"},
        {SourceKind::DvdTitle, "Casablanca/DVD/VIDEO_TS", "Casablanca"},
        {SourceKind::DvdTitle, "Metropolis/VIDEO_TS/VTS_01_0.IFO", "Metropolis"},
        {SourceKind::DvdTitle, "Metropolis", "Metropolis"},
        {SourceKind::Project, "Casablanca/film.d2v", "film"},
        {SourceKind::ProgramStream, "DVD/VTS_01_1.VOB", "VTS_01_1"},
    };
    for (const auto& Case : Cases) {
        SourceInfo Source;
        Source.Kind = Case.Kind;
        Source.Path = Root.filePath(QLatin1String(Case.Path));
        EXPECT_EQ(SourceName(Source), Case.Name) << Case.Path;
    }
    // A missing image gives an empty label, not an error.
    EXPECT_EQ(VolumeLabel(Root.filePath(QStringLiteral("missing.iso"))), "");
    EXPECT_EQ(VolumeLabel(Root.filePath(QStringLiteral("rip.iso"))), "NOSFERATU");
    Put(Root.filePath(QStringLiteral("slash.iso")), ImageWithLabel("A/B"));
    // A slash in the label becomes an underscore, so the label cannot act as a path separator in a
    // file name.
    EXPECT_EQ(VolumeLabel(Root.filePath(QStringLiteral("slash.iso"))), "A_B");
}

// The script's extension and then the format tag are dropped before the video extension is added.
// A name that is only the tag, as in ".ffmpeg.sh", keeps the tag, and dots in folder names are
// never taken for extensions.
TEST(VideoBeside, DropsTheScriptsExtensionAndTag) {
    const struct {
        const char* Script;
        const char* Video;
    } Cases[] = {
        {"/out/film.ffmpeg.sh", "/out/film.avi"},
        {"/out/film.sh", "/out/film.avi"},
        {"film", "film.avi"},
        {"/out/.ffmpeg.sh", "/out/.ffmpeg.avi"},
        {"/a.ffmpeg/film.x.sh", "/a.ffmpeg/film.x.avi"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(VideoBeside(QLatin1String(Case.Script), QStringLiteral("ffmpeg"),
                              QStringLiteral("avi")),
                  Case.Video)
            << Case.Script;
}

// Shell formats get the format tag before ".sh", while AviSynth and VapourSynth get their own
// extension. A typed ".sh" in any letter case is kept as it is, and any other typed extension is
// replaced.
TEST(ScriptFileName, NamesEachFormatsScriptApart) {
    const struct {
        ScriptFormat Format;
        const char* Typed;
        const char* Saved;
    } Cases[] = {
        {ScriptFormat::Ffmpeg, "film", "film.ffmpeg.sh"},
        {ScriptFormat::HandBrake, "film", "film.handbrake.sh"},
        {ScriptFormat::AviSynth, "film", "film.avs"},
        {ScriptFormat::VapourSynth, "/out/film", "/out/film.vpy"},
        // A name the user gave the shell's extension is kept as it is.
        {ScriptFormat::Ffmpeg, "/out/encode.SH", "/out/encode.SH"},
        {ScriptFormat::HandBrake, "film.handbrake.sh", "film.handbrake.sh"},
        {ScriptFormat::HandBrake, "film.avs", "film.handbrake.sh"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ScriptFileName(QLatin1String(Case.Typed), Case.Format), Case.Saved) << Case.Typed;
}

} // namespace
