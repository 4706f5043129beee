#include "output/avs_script.h"

#include "core/errors.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void Put(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
    File.write(Bytes);
}

ScriptContent Content(const char* Audio, Resizer Resize, CropMargins Margins) {
    ScriptContent C;
    C.Source = QStringLiteral("movie.d2v");
    C.Audio = QString::fromUtf8(Audio);
    C.Margins = Margins;
    C.SourceWidth = 720;
    C.SourceHeight = 576;
    C.ResX = QStringLiteral("640");
    C.ResY = QStringLiteral("352");
    C.Resize = Resize;
    return C;
}

TEST(ScriptText, WritesTheSourceAudioAndResizeLinesWithCrLf) {
    const struct {
        const char* Audio;
        Resizer Resize;
        CropMargins Margins; // X1, X2, Y1, Y2
        const char* Script;
    } Cases[] = {
        {"",
         Resizer::Bilinear,
         {0, 0, 0, 0},
         "MPEG2Source(\"movie.d2v\")\r\nBilinearResize(640, 352)\r\n"},
        {"movie.wav",
         Resizer::Bicubic,
         {8, 8, 2, 5},
         "video = MPEG2Source(\"movie.d2v\")\r\naudio = WAVSource(\"movie.wav\")\r\n"
         "AudioDub(video, audio)\r\nBicubicResize(640, 352, 0.33, 0.33, 8, 2, 704, 568)\r\n"},
        {"",
         Resizer::Lanczos,
         {0, 0, 0, 0},
         "MPEG2Source(\"movie.d2v\")\r\nLanczos4Resize(640, 352)\r\n"},
        {"",
         Resizer::Lanczos,
         {16, 0, 0, 0},
         "MPEG2Source(\"movie.d2v\")\r\nLanczos4Resize(640, 352, 16, 0, 704, 576)\r\n"},
        // One margin of 1 is raised to 2; the others stay 0 and the crop is written.
        {"",
         Resizer::Bilinear,
         {1, 0, 0, 0},
         "MPEG2Source(\"movie.d2v\")\r\nBilinearResize(640, 352, 2, 0, 718, 576)\r\n"},
        {"",
         Resizer::Bilinear,
         {0, 0, 0, 1},
         "MPEG2Source(\"movie.d2v\")\r\nBilinearResize(640, 352, 0, 0, 720, 574)\r\n"},
        {"",
         Resizer::Bilinear,
         {1, 3, 5, 7},
         "MPEG2Source(\"movie.d2v\")\r\nBilinearResize(640, 352, 2, 6, 714, 562)\r\n"},
        // The smallest picture a crop may leave.
        {"",
         Resizer::Bilinear,
         {358, 359, 0, 0},
         "MPEG2Source(\"movie.d2v\")\r\nBilinearResize(640, 352, 358, 0, 2, 576)\r\n"},
        // A name as typed or chosen, in any script, any folder.
        {"/audio/Fran\xc3\xa7ois & co.wav",
         Resizer::Bilinear,
         {0, 0, 0, 0},
         "video = MPEG2Source(\"movie.d2v\")\r\naudio = WAVSource(\"/audio/Fran\xc3\xa7ois & "
         "co.wav\")\r\nAudioDub(video, audio)\r\nBilinearResize(640, 352)\r\n"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ScriptText(Content(Case.Audio, Case.Resize, Case.Margins)),
                  QString::fromUtf8(Case.Script))
            << Case.Script;
}

TEST(ScriptText, WritesNamesWithDoubleQuotesTripleQuoted) {
    ScriptContent C = Content("take \"2\".wav", Resizer::Bilinear, {});
    C.Source = QStringLiteral("/v/\"cut\" one.d2v");
    EXPECT_EQ(ScriptText(C),
              QStringLiteral("video = MPEG2Source(\"\"\"/v/\"cut\" one.d2v\"\"\")\r\n"
                             "audio = WAVSource(\"\"\"take \"2\".wav\"\"\")\r\n"
                             "AudioDub(video, audio)\r\n"
                             "BilinearResize(640, 352)\r\n"));
    // A quote at the start is fine: the text ends only at the next three.
    EXPECT_EQ(AvsString(QStringLiteral("\"a")), QStringLiteral("\"\"\"\"a\"\"\""));
    EXPECT_EQ(AvsString(QStringLiteral("a'b")), QStringLiteral("\"a'b\""));
}

TEST(ScriptText, RefusesNamesNoStringCanCarry) {
    const char* Names[] = {"line\nbreak.d2v", "line\rbreak.d2v", "ends with \"",
                           "three \"\"\" quotes"};
    for (const char* Name : Names) {
        ScriptContent C = Content("", Resizer::Bilinear, {});
        C.Source = QString::fromUtf8(Name);
        try {
            ScriptText(C);
            ADD_FAILURE() << "accepted " << Name;
        } catch (const KadrelError& Error) {
            EXPECT_TRUE(Error.message().startsWith(
                QStringLiteral("The name \"%1\" cannot be written into the script: ").arg(Name)))
                << Error.message().toStdString();
        }
        C = Content(Name, Resizer::Bilinear, {});
        EXPECT_THROW(ScriptText(C), KadrelError) << Name;
    }
    EXPECT_THROW(AvsString(QStringLiteral("a\nb")), KadrelError);
}

TEST(ScriptText, RefusesAResolutionThatIsNoWholeNumberAndACropThatLeavesNothing) {
    ScriptContent C = Content("", Resizer::Bilinear, {});
    C.ResX = QStringLiteral("n/a");
    try {
        ScriptText(C);
        ADD_FAILURE() << "accepted n/a";
    } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.message(), "'n/a' is not a valid integer value");
    }
    // 359 + 359 become 360 + 360: AviSynth would read a width of 0 as "to
    // the right edge" and keep the whole picture.
    for (CropMargins M :
         {CropMargins{359, 359, 0, 0}, CropMargins{0, 0, 287, 288}, CropMargins{700, 100, 0, 0}})
        EXPECT_THROW(ScriptText(Content("", Resizer::Bilinear, M)), KadrelError);
}

TEST(ScriptFileName, ReplacesOrAddsTheExtension) {
    const struct {
        const char* Typed;
        const char* Script;
    } Cases[] = {
        {"movie", "movie.avs"},
        {"movie.txt", "movie.avs"},
        {"movie.avs", "movie.avs"},
        {"movie.AVS", "movie.avs"},
        {"my.movie.final", "my.movie.avs"},
        {"movie.", "movie.avs"},
        {"/out/dir.v2/movie", "/out/dir.v2/movie.avs"},
        {"sub/movie.x", "sub/movie.avs"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ScriptFileName(QLatin1String(Case.Typed)), QLatin1String(Case.Script))
            << Case.Typed;
}

TEST(SourceReference, IsTheFullProjectPathOnlyWhenTheScriptNamesAFolder) {
    const QString Project = QStringLiteral("/video/dvd.1/movie.d2v");
    EXPECT_EQ(SourceReference(Project, QStringLiteral("movie.avs")), "movie.d2v");
    EXPECT_EQ(SourceReference(Project, QStringLiteral("/out/movie.avs")), Project);
    EXPECT_EQ(SourceReference(Project, QStringLiteral("sub/movie.avs")), Project);
    EXPECT_EQ(ProjectName(Project), "movie");
    EXPECT_EQ(ProjectName(QStringLiteral("/v/a.b.d2v")), "a.b");
    EXPECT_EQ(ProjectName(QStringLiteral("/v.1/movie")), "movie");
}

TEST(WavFiles, TakesEveryLetterCaseAndHiddenFilesInNameOrder) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    for (const char* Name : {"b.wav", "A.WAV", ".hidden.wav", "d.Wav", "c.wav.txt", "e.mp3"})
        Put(Dir.filePath(QLatin1String(Name)), "RIFF");
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.wav")));
    EXPECT_EQ(WavFiles(Dir.path()), (QStringList{".hidden.wav", "A.WAV", "b.wav", "d.Wav"}));
    EXPECT_EQ(WavFiles(Dir.filePath(QStringLiteral("missing"))), QStringList());
}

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
    WriteScript(Path, QStringLiteral("MPEG2Source(\"caf\u00e9.d2v\")\r\n"));
    EXPECT_EQ(ReadAll(Path), QByteArray("MPEG2Source(\"caf\xc3\xa9.d2v\")\r\n"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"movie.avs"});
}

TEST(WriteScript, ReportsTheSystemsReasonAndLeavesOtherFilesAlone) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Missing = Dir.filePath(QStringLiteral("missing/movie.avs"));
    try {
        WriteScript(Missing, QStringLiteral("x"));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const EInOutError& Error) {
        EXPECT_TRUE(Error.message().startsWith(QStringLiteral("Unable to write to ") + Missing +
                                               QStringLiteral(": ")))
            << Error.message().toStdString();
        EXPECT_GT(
            Error.message().size(),
            QString(QStringLiteral("Unable to write to ") + Missing + QStringLiteral(": ")).size());
    }
    EXPECT_FALSE(QFile::exists(Missing));
}

TEST(WriteScript, LeavesAWriteProtectedScriptAsItWas) {
    if (geteuid() == 0)
        GTEST_SKIP() << "write protection does not hold for the superuser";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Path = Dir.filePath(QStringLiteral("movie.avs"));
    Put(Path, "kept\r\n");
    ASSERT_TRUE(QFile::setPermissions(Path, QFile::ReadOwner));
    EXPECT_THROW(WriteScript(Path, QStringLiteral("new\r\n")), EInOutError);
    EXPECT_EQ(ReadAll(Path), QByteArray("kept\r\n"));
}

TEST(EnterFolderOf, MakesTheProjectFolderCurrentOrRaises) {
    const QString Before = QDir::currentPath();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Project = Dir.filePath(QStringLiteral("movie.d2v"));
    EXPECT_EQ(EnterFolderOf(Project), Dir.path());
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
    const QString Gone = Dir.filePath(QStringLiteral("gone/movie.d2v"));
    try {
        EnterFolderOf(Gone);
        ADD_FAILURE() << "entered a missing folder";
    } catch (const EInOutError& Error) {
        EXPECT_EQ(Error.message(), QStringLiteral("Unable to open the folder %1: %2")
                                       .arg(Dir.filePath(QStringLiteral("gone")),
                                            QStringLiteral("No such file or directory")));
    }
    EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
    QDir::setCurrent(Before);
}

} // namespace
