/*
 * Checks the reading of DGIndex project files. ReadProjectListing accepts a file only when its
 * first line begins with the exact header; it then reads a count and that many path lines,
 * resolves each against the project's folder and stops. The tests pin how it treats line ends,
 * long lines, bad counts, names that are not UTF-8 and files that cannot be opened, each failure
 * through its own exception type. ListedPath's drive-letter and relative-path rules and
 * ChoosePreviewFile's pick among file durations are checked as parameterised tables, and each
 * ProjectReader test writes its bytes into a fresh temporary folder through Put.
 */
#include "source/d2v_project.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "qt_printers.h"
#include "test_video.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProjectReader : public testing::Test {
protected:
    // A project file of the given bytes in the temporary folder.
    QString Put(const QByteArray& Bytes, const QString& Name = QStringLiteral("film.d2v")) {
        // Name may include a subfolder, as in sub/film.d2v, which must already exist.
        const QString Path = Dir.filePath(Name);
        WriteTestFile(Path, Bytes);
        return Path;
    }

    QTemporaryDir Dir;
};

TEST_F(ProjectReader, ReadsTheCountAndThePathsAndNothingAfterThem) {
    // Reading stops after the counted paths, so the blank line, the Stream_Type line and the
    // unlisted VOB after them are never taken as paths.
    const ProjectListing Listing =
        ReadProjectListing(Put("DGIndexProjectFile16\n2\n/dvd/VTS_01_1.VOB\n/dvd/VTS_01_2.VOB\n"
                               "\nStream_Type=1\n/dvd/not-listed.VOB\n"));
    EXPECT_TRUE(Listing.IsProject);
    EXPECT_EQ(Listing.Count, 2);
    EXPECT_EQ(Listing.Paths, (QStringList{"/dvd/VTS_01_1.VOB", "/dvd/VTS_01_2.VOB"}));
}

// A listed name in Latin-1 is not taken for the UTF-8 name beside it that its
// text would stand for: the project is refused with the reason.
TEST_F(ProjectReader, ANameThatIsNotUtf8NamesNoOtherFile) {
    // A file named with U+FFFD, the character that a lossy decode of the Latin-1 byte would give,
    // is placed beside the project so that a lenient reader would find it; the reader must throw
    // instead.
    WriteTestFile(Dir.filePath(QStringLiteral("caf\uFFFD.vob")), "other");
    try {
        ReadProjectListing(Put("DGIndexProjectFile16\n1\ncaf\xE9.vob\n"));
        ADD_FAILURE() << "a name that is not UTF-8 was read";
    } catch (const KadrelError& Error) {
        EXPECT_TRUE(Error.message().contains(QStringLiteral("is not UTF-8 text")))
            << Error.message().toStdString();
    }
    // Proper UTF-8 decodes as usual: the bytes C3 A9 give the é of the expected name.
    EXPECT_EQ(FileNameText("caf\xC3\xA9.vob"), QStringLiteral("caf\u00E9.vob"));
}

// "DGIndexProjectFile" is 18 characters and anything may follow it; other letter case, a shorter
// prefix, a leading space, an empty file and another format's bytes are not projects.
TEST_F(ProjectReader, TheHeaderIsExactlyEighteenCharactersInItsLetterCase) {
    EXPECT_TRUE(ReadProjectListing(Put("DGIndexProjectFile\n0\n")).IsProject);
    EXPECT_TRUE(ReadProjectListing(Put("DGIndexProjectFile anything\n0\n")).IsProject);
    for (const QByteArray& Other :
         {QByteArray("dgindexprojectfile16\n1\n/a.vob\n"), QByteArray("DGINDEXPROJECTFILE16\n1\n"),
          QByteArray("DGIndexProjectFil\n1\n"), QByteArray(" DGIndexProjectFile16\n1\n"),
          QByteArray(""), QByteArray("\x89PNG\r\n\x1a\n")}) {
        const ProjectListing Listing = ReadProjectListing(Put(Other));
        // A file that is not a project gives IsProject false, Count 0 and no paths, not an
        // exception.
        EXPECT_FALSE(Listing.IsProject) << Other.constData();
        EXPECT_EQ(Listing.Count, 0);
        EXPECT_TRUE(Listing.Paths.isEmpty());
    }
}

// The count is not read either when the header does not match.
TEST_F(ProjectReader, AnotherFirstLineStopsBeforeTheCount) {
    // The second line is no number, yet nothing is thrown, because the count is parsed only after
    // the header matches.
    EXPECT_FALSE(ReadProjectListing(Put("Something else\nnot a number\n")).IsProject);
}

TEST_F(ProjectReader, CountZeroListsNothing) {
    // With a count of 0, the /a.vob line after it is ignored.
    const ProjectListing Listing = ReadProjectListing(Put("DGIndexProjectFile16\n0\n/a.vob\n"));
    EXPECT_TRUE(Listing.IsProject);
    EXPECT_EQ(Listing.Count, 0);
    EXPECT_TRUE(Listing.Paths.isEmpty());
}

// The file ends long before a count of 10^9: the first missing line stands
// for one empty path and the reading stops there, at once.
TEST_F(ProjectReader, AHugeCountStopsAtTheEndOfTheFile) {
    const ProjectListing Listing =
        ReadProjectListing(Put("DGIndexProjectFile16\n1000000000\n/a.vob\n/b.vob\n/c.vob\n"));
    // Count keeps the stated value, the three present paths are read, then one empty string stands
    // for the first missing line, and the loop ends there instead of running a billion times.
    EXPECT_EQ(Listing.Count, 1000000000);
    EXPECT_EQ(Listing.Paths, (QStringList{"/a.vob", "/b.vob", "/c.vob", ""}));
}

// A bad count surfaces as EConvertError with the line quoted; an empty line is refused like text,
// and 99999999999 is beyond a 32-bit int.
TEST_F(ProjectReader, ACountThatIsNotAWholeNumberIsTheConversionError) {
    for (const auto& [Line, Message] :
         {std::pair{QByteArray("x"), "'x' is not a valid integer value"},
          std::pair{QByteArray("2.5"), "'2.5' is not a valid integer value"},
          std::pair{QByteArray(""), "'' is not a valid integer value"},
          std::pair{QByteArray("99999999999"), "'99999999999' is not a valid integer value"}}) {
        try {
            ReadProjectListing(Put("DGIndexProjectFile16\n" + Line + "\n/a.vob\n"));
            ADD_FAILURE() << "no error for " << Line.constData();
        } catch (const EConvertError& Error) {
            EXPECT_EQ(Error.message(), QLatin1String(Message));
        }
    }
}

TEST_F(ProjectReader, EveryLineEndReadsTheSame) {
    // \n, \r\n and a lone \r each end a line, and the blank line after the two paths is never
    // read.
    for (const char* End : {"\n", "\r\n", "\r"}) {
        const QByteArray E(End);
        const ProjectListing Listing =
            ReadProjectListing(Put("DGIndexProjectFile16" + E + "2" + E + "/a.vob" + E + "/b.vob" +
                                   E + E + "Stream_Type=1" + E));
        EXPECT_EQ(Listing.Count, 2) << End;
        EXPECT_EQ(Listing.Paths, (QStringList{"/a.vob", "/b.vob"})) << End;
    }
    // The last line without any line end.
    EXPECT_EQ(ReadProjectListing(Put("DGIndexProjectFile16\r\n1\r\n/a.vob")).Paths,
              QStringList{"/a.vob"});
}

// No cut at 256 characters, and a megabyte-long line is read whole.
// Lines up to the longest path the system takes are read whole; a longer
// one is damage, refused before it is read to its end.
TEST_F(ProjectReader, LinesAreReadUpToTheLongestPath) {
    // The path is 7 + 4000 + 4 = 4011 characters, well past 256, and must come back whole.
    const QByteArray Long = "/films/" + QByteArray(4000, 'x') + ".vob";
    const ProjectListing Listing =
        ReadProjectListing(Put("DGIndexProjectFile16\n2\n" + Long + "\n/b.vob\n"));
    ASSERT_EQ(Listing.Paths.size(), 2);
    EXPECT_EQ(Listing.Paths[0], QString::fromLatin1(Long));
    EXPECT_EQ(Listing.Paths[1], QStringLiteral("/b.vob"));
    try {
        // A line of 1 MiB is refused, and the check that the message stays under 200 characters
        // shows the line is not echoed into it.
        ReadProjectListing(Put("DGIndexProjectFile16\n1\n" + QByteArray(1 << 20, 'x') + "\n"));
        FAIL() << "a megabyte-long line was taken";
    } catch (const KadrelError& Error) {
        EXPECT_TRUE(Error.message().contains(QLatin1String("longer than any path")));
        EXPECT_LT(Error.message().size(), 200);
    }
}

TEST_F(ProjectReader, AFileThatCannotBeOpenedIsAnInputOutputError) {
    const QString Missing = Dir.filePath(QStringLiteral("missing.d2v"));
    try {
        // The error names the missing path, and a folder given as the project is refused with the
        // same type.
        ReadProjectListing(Missing);
        FAIL() << "no error";
    } catch (const EInOutError& Error) {
        EXPECT_TRUE(Error.message().contains(Missing)) << Error.message().toStdString();
    }
    EXPECT_THROW(ReadProjectListing(Dir.path()), EInOutError);
}

TEST_F(ProjectReader, RelativePathsAreTakenFromTheProjectFolder) {
    QDir(Dir.path()).mkdir(QStringLiteral("sub"));
    // Relative names hang below the folder of the project file, here sub, with backslashes turned
    // into slashes.
    const ProjectListing Listing = ReadProjectListing(
        Put("DGIndexProjectFile16\n2\nVTS_01_1.VOB\ndisc\\VIDEO_TS\\VTS_01_2.VOB\n",
            QStringLiteral("sub/film.d2v")));
    const QString Folder = Dir.filePath(QStringLiteral("sub"));
    EXPECT_EQ(Listing.Paths,
              (QStringList{Folder + "/VTS_01_1.VOB", Folder + "/disc/VIDEO_TS/VTS_01_2.VOB"}));
}

// One ListedPath case: the test name, the line as listed and the path expected back.
struct PathCase {
    const char* Name;
    const char* Line;
    const char* Path; // "@" stands for the project's folder
};

class ListedPathOf : public testing::TestWithParam<PathCase> {};

// "@" in the expected path is replaced by /projects/film before comparing, so relative cases read
// as paths below that folder.
TEST_P(ListedPathOf, FollowsTheDriveLetterAndRelativePathRules) {
    const PathCase& C = GetParam();
    const QString Folder = QStringLiteral("/projects/film");
    QString Want = QString::fromUtf8(C.Path);
    Want.replace(QLatin1Char('@'), Folder);
    EXPECT_EQ(ListedPath(QString::fromUtf8(C.Line), Folder), Want);
}

// A drive letter followed by a colon and a slash or backslash is kept as written; "C:VTS_01_1.VOB"
// has no separator after the colon and is treated as relative, and an empty line stays empty.
INSTANTIATE_TEST_SUITE_P(
    Project, ListedPathOf,
    testing::Values(
        PathCase{"DriveBackslash", "D:\\DVD\\VTS_01_1.VOB", "D:\\DVD\\VTS_01_1.VOB"},
        PathCase{"DriveSlash", "d:/DVD/VTS_01_1.VOB", "d:/DVD/VTS_01_1.VOB"},
        // Anything in front of the drive letter is dropped.
        PathCase{"JunkBeforeTheDrive", "12 C:\\DVD\\VTS_01_1.VOB", "C:\\DVD\\VTS_01_1.VOB"},
        // A colon that is no drive letter leaves the line whole.
        PathCase{"PosixWithColon", "/films/Alien: Director's Cut/VTS_01_1.VOB",
                 "/films/Alien: Director's Cut/VTS_01_1.VOB"},
        PathCase{"PosixWithLetterColonSlash", "/films/Disc A:/VTS_01_1.VOB",
                 "/films/Disc A:/VTS_01_1.VOB"},
        PathCase{"PosixPlain", "/dvd/VTS_01_1.VOB", "/dvd/VTS_01_1.VOB"},
        PathCase{"NoDriveSeparator", "C:VTS_01_1.VOB", "@/C:VTS_01_1.VOB"},
        PathCase{"ColonFirst", ":VTS_01_1.VOB", "@/:VTS_01_1.VOB"},
        // Relative paths hang below the project's folder, "\" read as "/".
        PathCase{"RelativeName", "VTS_01_1.VOB", "@/VTS_01_1.VOB"},
        PathCase{"RelativeBackslashes", "VIDEO_TS\\VTS_01_1.VOB", "@/VIDEO_TS/VTS_01_1.VOB"},
        PathCase{"RelativeUp", "..\\other\\VTS_01_1.VOB", "@/../other/VTS_01_1.VOB"},
        PathCase{"Unicode", "/films/Amélie/VTS_01_1.VOB", "/films/Amélie/VTS_01_1.VOB"},
        PathCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<PathCase>& Info) { return std::string(Info.param.Name); });

// Durations holds one running time per listed file, and Chosen is the expected index, or -1 for
// none.
struct ChoiceCase {
    const char* Name;
    std::vector<int> Durations;
    int Chosen;
};

class PreviewChoice : public testing::TestWithParam<ChoiceCase> {};

// Tracing the table: in {0, 20, 30} the first file with a running time is index 1, so index 2 is
// chosen; in {0, 20} nothing follows it, giving -1; a lone {10} is chosen itself as 0.
TEST_P(PreviewChoice, IsTheFileAfterTheFirstWithARunningTime) {
    EXPECT_EQ(ChoosePreviewFile(GetParam().Durations), GetParam().Chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Project, PreviewChoice,
    testing::Values(ChoiceCase{"TenTwentyThirty", {10, 20, 30}, 1},
                    ChoiceCase{"ZeroTwentyThirty", {0, 20, 30}, 2},
                    ChoiceCase{"ZeroTwenty", {0, 20}, -1}, ChoiceCase{"SingleZero", {0}, -1},
                    ChoiceCase{"SingleFile", {10}, 0}, ChoiceCase{"None", {}, -1},
                    ChoiceCase{"AllZero", {0, 0, 0}, -1},
                    // The file after the first with a running time, even an empty one.
                    ChoiceCase{"FollowerEmpty", {5, 0}, 1},
                    ChoiceCase{"LateStart", {0, 0, 7, 0}, 3}),
    [](const testing::TestParamInfo<ChoiceCase>& Info) { return std::string(Info.param.Name); });

} // namespace
