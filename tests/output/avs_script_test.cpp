/*
 * Tests the AviSynth script writer. AvsScriptText turns an EncodeJob into a script with CRLF line
 * ends: it opens the project with MPEG2Source, optionally dubs a WAV, and resizes with the chosen
 * resampler and crop. Job builds the fixed 720 x 576 project job, and ScriptText places the script
 * beside the project. The tests also check how AvsString quotes names, which jobs are refused with
 * KadrelError, how ScriptFileName swaps extensions, and how SourceReference and ProjectName name
 * the project.
 */
#include "output/avs_script.h"
#include "source/input_kind.h"

#include "core/errors.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A job on the project /video/movie.d2v, 720 x 576, resized to 640 x 352.
EncodeJob Job(const char* Audio, Resizer Resize, CropMargins Margins) {
    EncodeJob J;
    J.Source.Kind = SourceKind::Project;
    J.Source.Path = QStringLiteral("/video/movie.d2v");
    J.Source.Width = 720;
    J.Source.Height = 576;
    J.Crop = Margins;
    // Every case resizes to 640 x 352; only the resampler, margins and audio vary.
    J.Size = {640, 352, Resize};
    // An empty Audio gives an empty Wav, and the expected scripts then open the project alone,
    // with no WAVSource or AudioDub lines.
    J.Wav = QString::fromUtf8(Audio);
    return J;
}

// The script of J beside the project, which names the project bare.
QString ScriptText(const EncodeJob& J) {
    // A script name with no folder makes the project appear by its file name alone, so every
    // expected line reads movie.d2v.
    return AvsScriptText(J, QStringLiteral("movie.avs"));
}

TEST(ScriptText, WritesTheSourceAudioAndResizeLinesWithCrLf) {
    const struct {
        const char* Audio;
        Resizer Resize;
        // Each odd margin is raised by one before the crop is written as left, top, width, height.
        // {8, 8, 2, 5} gives 8, 2, 720 - 16 = 704 and 576 - 2 - 6 = 568. All-zero margins leave
        // the crop arguments out.
        CropMargins Margins; // X1, X2, Y1, Y2
        // Bicubic's line carries 0.33, 0.33 ahead of the crop, and Lanczos is written as
        // Lanczos4Resize.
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
        EXPECT_EQ(ScriptText(Job(Case.Audio, Case.Resize, Case.Margins)),
                  QString::fromUtf8(Case.Script))
            << Case.Script;
}

// The script lies in /out, so the project is named by its full path and the bare WAV name gets the
// project's folder /v/. A name holding a double quote is wrapped in three quotes on each side.
TEST(ScriptText, WritesNamesWithDoubleQuotesTripleQuoted) {
    EncodeJob C = Job("take \"2\".wav", Resizer::Bilinear, {});
    C.Source.Path = QStringLiteral("/v/\"cut\" one.d2v");
    EXPECT_EQ(AvsScriptText(C, QStringLiteral("/out/cut.avs")),
              QStringLiteral("video = MPEG2Source(\"\"\"/v/\"cut\" one.d2v\"\"\")\r\n"
                             "audio = WAVSource(\"\"\"/v/take \"2\".wav\"\"\")\r\n"
                             "AudioDub(video, audio)\r\n"
                             "BilinearResize(640, 352)\r\n"));
    // A quote at the start is fine: the text ends only at the next three.
    EXPECT_EQ(AvsString(QStringLiteral("\"a")), QStringLiteral("\"\"\"\"a\"\"\""));
    EXPECT_EQ(AvsString(QStringLiteral("a'b")), QStringLiteral("\"a'b\""));
}

// A script saved outside the project's folder names the WAV so AviSynth
// finds it from there: a bare name gets the project's folder.
TEST(ScriptText, AScriptElsewhereNamesTheWavByItsFullPath) {
    EncodeJob C = Job("film.wav", Resizer::Bilinear, {});
    C.Source.Path = QStringLiteral("/home/me/dvd/film.d2v");
    struct Case {
        const char* Script;
        const char* Wav;
        const char* Named;
    };
    // A script beside the project keeps the bare WAV name. A script in a subfolder gets the WAV
    // joined to the project's folder. An absolute WAV path is written unchanged.
    for (const Case& K : {Case{"film.avs", "film.wav", "film.wav"},
                          Case{"/home/me/dvd/sub/film.avs", "film.wav", "/home/me/dvd/film.wav"},
                          Case{"/home/me/dvd/sub/film.avs", "/a/b.wav", "/a/b.wav"}}) {
        C.Wav = QLatin1String(K.Wav);
        EXPECT_TRUE(AvsScriptText(C, QLatin1String(K.Script))
                        .contains(QStringLiteral("WAVSource(\"%1\")").arg(QLatin1String(K.Named))))
            << K.Script << " " << K.Wav;
    }
}

// A line break cannot stand in a script string. A name ending in a quote, or holding three quotes,
// would close a triple-quoted string early. So these names are refused both as the project path
// and as the WAV.
TEST(ScriptText, RefusesNamesNoStringCanCarry) {
    const char* Names[] = {"line\nbreak.d2v", "line\rbreak.d2v", "ends with \"",
                           "three \"\"\" quotes"};
    for (const char* Name : Names) {
        EncodeJob C = Job("", Resizer::Bilinear, {});
        C.Source.Path = QString::fromUtf8(Name);
        try {
            ScriptText(C);
            ADD_FAILURE() << "accepted " << Name;
        } catch (const KadrelError& Error) {
            // Only the opening phrase with the name is checked; the reason after the colon may
            // vary.
            EXPECT_TRUE(Error.message().startsWith(
                QStringLiteral("The name \"%1\" cannot be written into the script: ").arg(Name)))
                << Error.message().toStdString();
        }
        C = Job(Name, Resizer::Bilinear, {});
        EXPECT_THROW(ScriptText(C), KadrelError) << Name;
    }
    EXPECT_THROW(AvsString(QStringLiteral("a\nb")), KadrelError);
}

TEST(ScriptText, RefusesAJobWithoutAFrameSizeOrProjectAndACropThatLeavesNothing) {
    // The resolution reaches the job as numbers, parsed where it was typed;
    // a job without one has nothing to resize to.
    for (const FrameSize Size : {FrameSize{0, 352}, FrameSize{640, 0}, FrameSize{-999, -999}}) {
        EncodeJob C = Job("", Resizer::Bilinear, {});
        C.Size = Size;
        // A zero or negative width or height is refused.
        EXPECT_THROW(ScriptText(C), KadrelError) << Size.Width << "x" << Size.Height;
    }
    // MPEG2Source opens projects only.
    for (const SourceKind Kind : {SourceKind::ProgramStream, SourceKind::ElementaryStream,
                                  SourceKind::DvdTitle, SourceKind::Picture, SourceKind::None}) {
        EncodeJob C = Job("", Resizer::Bilinear, {});
        C.Source.Kind = Kind;
        EXPECT_THROW(ScriptText(C), KadrelError) << SourceKindName(Kind).toStdString();
    }
    // 359 + 359 become 360 + 360: AviSynth would read a width of 0 as "to
    // the right edge" and keep the whole picture.
    for (CropMargins M :
         {CropMargins{359, 359, 0, 0}, CropMargins{0, 0, 287, 288}, CropMargins{700, 100, 0, 0}}) {
        // {0, 0, 287, 288} raises 287 to 288 and leaves 576 - 576 = 0 rows. {700, 100} asks for
        // more than the 720 columns.
        try {
            ScriptText(Job("", Resizer::Bilinear, M));
            ADD_FAILURE() << "accepted a crop that leaves nothing";
        } catch (const KadrelError& Error) {
            EXPECT_EQ(Error.message(), "The crop margins leave no picture to resize");
        }
    }
}

// The last dot of the file name starts the extension, and a dot in a folder name never does. A
// trailing dot counts as an empty extension, and .AVS in any case becomes lowercase .avs.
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
    // Any folder part in the script name, the relative sub/ included, gives the project path
    // exactly as passed.
    EXPECT_EQ(SourceReference(Project, QStringLiteral("/out/movie.avs")), Project);
    EXPECT_EQ(SourceReference(Project, QStringLiteral("sub/movie.avs")), Project);
    // ProjectName drops the folder and only the last extension; a dotted folder keeps an
    // extensionless file name whole.
    EXPECT_EQ(ProjectName(Project), "movie");
    EXPECT_EQ(ProjectName(QStringLiteral("/v/a.b.d2v")), "a.b");
    EXPECT_EQ(ProjectName(QStringLiteral("/v.1/movie")), "movie");
}

} // namespace
