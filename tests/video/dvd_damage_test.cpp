#include "video/dvd_disc.h"
#include "video/dvd_guard.h"
#include "video/dvd_title_stream.h"

#include "core/errors.h"
#include "source/input_kind.h"
#include "source/source_probe.h"

#include "dvd_test_disc.h"
#include "qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Damaged and incomplete DVDs: each gives a message that says what is wrong, the titles that
// can still be played open, and nothing crashes.

namespace {

// The unsigned big-endian number of Size bytes at Offset, as IFO files store them.
qsizetype BigEndian(const QByteArray& Bytes, qsizetype Offset, int Size) {
    qsizetype Value = 0;
    for (int I = 0; I < Size; ++I)
        Value = Value << 8 | uint8_t(Bytes.at(Offset + I));
    return Value;
}

class DvdDamage : public testing::Test {
protected:
    void SetUp() override { VideoTs = TestDisc::Standard().CopyTo(Dir.path()); }
    QString File(const char* Name) const { return VideoTs + '/' + QLatin1String(Name); }

    // The message opening the disc raises, or the problem of title Number.
    QString ErrorOf(int Number = -1) const {
        try {
            const DvdDisc Disc(Dir.path());
            if (Number < 0)
                return QStringLiteral("(opened)");
            return Disc.Titles()[size_t(Number - 1)].Problem;
        } catch (const KadrelError& Error) {
            return Error.message();
        }
    }

    QTemporaryDir Dir;
    QString VideoTs;
};

TEST_F(DvdDamage, ACutIfoIsReadFromItsBackup) {
    TruncateFile(File("VTS_01_0.IFO"), 1000);
    TruncateFile(File("VIDEO_TS.IFO"), 100);
    const DvdDisc Disc(Dir.path());
    EXPECT_TRUE(Disc.Title(1).Problem.isEmpty());
    EXPECT_EQ(Disc.Title(0).Info.Frames, 125);
}

TEST_F(DvdDamage, ACutIfoAndBackupLeaveTheirTitlesOut) {
    TruncateFile(File("VTS_01_0.IFO"), 1000);
    TruncateFile(File("VTS_01_0.BUP"), 0);
    const QString Problem = QStringLiteral("Title 1 cannot be played: VTS_01_0.IFO and its "
                                           "backup VTS_01_0.BUP are missing or damaged");
    EXPECT_EQ(ErrorOf(1), Problem);
    EXPECT_EQ(ErrorOf(2), QString(Problem).replace(6, 1, QLatin1Char('2')));
    const DvdDisc Disc(Dir.path());
    EXPECT_EQ(Disc.Title(0).Info.Number, 3) << "the longest title that can be played";
    try {
        Disc.Title(1);
        ADD_FAILURE() << "a damaged title was chosen";
    } catch (const KadrelError& Error) {
        EXPECT_EQ(Error.message(), Problem);
    }
    QStringList LeftOut;
    const SourceInfo Source = ReadDvdSource(Dir.path(), 0, {}, &LeftOut);
    EXPECT_EQ(Source.Title, 3);
    ASSERT_EQ(Source.Titles.size(), 1);
    EXPECT_EQ(LeftOut.size(), 2);
}

TEST_F(DvdDamage, AZeroedTableOfTitlesSaysTheTableCannotBeRead) {
    for (const char* Name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"})
        BlankFileRange(File(Name), 0, QFileInfo(File(Name)).size());
    EXPECT_EQ(ErrorOf(), QStringLiteral("The DVD's table of titles cannot be read: VIDEO_TS.IFO "
                                        "and its backup VIDEO_TS.BUP in \"%1\" are missing or "
                                        "damaged")
                             .arg(VideoTs));
}

TEST_F(DvdDamage, ZeroedProgramChainTablesLeaveTheirTitlesOut) {
    // Everything after the title set's header sector: chapters, program chains, maps.
    for (const char* Name : {"VTS_02_0.IFO", "VTS_02_0.BUP"})
        BlankFileRange(File(Name), 2048, QFileInfo(File(Name)).size());
    EXPECT_TRUE(ErrorOf(3).startsWith(QLatin1String("Title 3 cannot be played: ")))
        << ErrorOf(3).toStdString();
    EXPECT_TRUE(ErrorOf(3).contains(QLatin1String("VTS_02_0.IFO")));
    EXPECT_TRUE(ErrorOf(1).isEmpty());
}

TEST_F(DvdDamage, CellsPastTheEndOfTheVobsSayTheTitleIsIncomplete) {
    const DvdDisc Intact(Dir.path());
    // Cut inside title 1's last cell; title 2 lies after it.
    const DvdCell& Last = Intact.Title(1).Cells.back();
    TruncateFile(File("VTS_01_1.VOB"), qint64(Last.First + 5) * 2048);
    for (const int Number : {1, 2})
        EXPECT_EQ(ErrorOf(Number),
                  QStringLiteral("Title %1 is incomplete: its video reaches past the end of "
                                 "VTS_01_1.VOB, the last VOB file of its title set; VTS_01_2.VOB "
                                 "is missing, or a VOB file is cut short")
                      .arg(Number));
    EXPECT_EQ(ProbeSource(Dir.path(), SourceKind::DvdTitle).Title, 3);
}

TEST_F(DvdDamage, AMissingVobPartNamesIt) {
    const DvdDisc Intact(Dir.path());
    SplitTitleSetVob(VideoTs, 1, Intact.Title(1).Cells.back().First);
    ASSERT_TRUE(QFile::remove(File("VTS_01_2.VOB")));
    EXPECT_TRUE(ErrorOf(1).contains(QLatin1String("VTS_01_2.VOB is missing")))
        << ErrorOf(1).toStdString();
    ASSERT_TRUE(QFile::remove(File("VTS_02_1.VOB")));
    EXPECT_EQ(ErrorOf(3), QStringLiteral("Title 3 cannot be played: the video of its title set "
                                         "(VTS_02_1.VOB) is missing"));
    // With no title left, opening the disc gives every title's problem.
    ASSERT_TRUE(QFile::remove(File("VTS_01_1.VOB")));
    try {
        ProbeSource(Dir.path(), SourceKind::DvdTitle);
        ADD_FAILURE() << "a disc without video opened";
    } catch (const KadrelError& Error) {
        EXPECT_EQ(Error.message().count(QLatin1String("cannot be played")), 3);
    }
}

TEST(DvdNoDisc, FoldersAndFilesThatHoldNoDvdSaySo) {
    QTemporaryDir Dir;
    const QString Empty = Dir.filePath(QStringLiteral("empty"));
    const QString EmptyVideoTs = Dir.filePath(QStringLiteral("blank/VIDEO_TS"));
    ASSERT_TRUE(QDir().mkpath(Empty) && QDir().mkpath(EmptyVideoTs));
    for (const QString& Folder : {Empty, EmptyVideoTs, QFileInfo(EmptyVideoTs).path()})
        try {
            const DvdDisc Disc(Folder);
            ADD_FAILURE() << "opened " << Folder.toStdString();
        } catch (const KadrelError& Error) {
            EXPECT_EQ(Error.message(), QStringLiteral("\"%1\" holds no DVD: there is no "
                                                      "VIDEO_TS.IFO in it or in a VIDEO_TS "
                                                      "folder in it")
                                           .arg(Folder));
        }
    // An image of something else, and one cut before its first title set.
    const QString Other = Dir.filePath(QStringLiteral("other.iso"));
    AppendRandomBytes(Other, 200000);
    const QString Cut = Dir.filePath(QStringLiteral("cut.iso"));
    ASSERT_TRUE(QFile::copy(TestDisc::Standard().Image, Cut));
    TruncateFile(Cut, 40 * 2048);
    for (const QString& Image : {Other, Cut})
        EXPECT_THROW(ProbeSource(Image, SourceKind::DvdTitle), KadrelError) << Image.toStdString();
    EXPECT_THROW(DvdDisc(Dir.filePath(QStringLiteral("missing.iso"))), EInOutError);
}

// Files of a disc folder that are no regular files are refused at once by name: a FIFO would
// block the reader, a folder passed for a cut VOB.
TEST_F(DvdDamage, NodesThatAreNoFilesAreRefusedByName) {
    const struct {
        const char* Kind;
        bool (*Make)(const QString& Path);
    } Cases[] = {
        {"a FIFO",
         [](const QString& Path) {
             return mkfifo(QFile::encodeName(Path).constData(), 0600) == 0;
         }},
        {"a folder", [](const QString& Path) { return QDir().mkdir(Path); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Kind);
        ASSERT_TRUE(Case.Make(File("VTS_01_2.VOB")));
        EXPECT_EQ(ErrorOf(), QStringLiteral("The DVD in \"%1\" cannot be read: VTS_01_2.VOB is "
                                            "%2, not a file")
                                 .arg(VideoTs, QLatin1String(Case.Kind)));
        QFile::remove(File("VTS_01_2.VOB"));
        QDir().rmdir(File("VTS_01_2.VOB"));
    }
}

// An image cut short keeps its file system's sizes: its titles are checked against what the
// image really holds, as a folder's are against its VOB files.
TEST(DvdImage, AnImageCutShortSaysWhichTitlesAreIncomplete) {
    QTemporaryDir Dir;
    const QString Cut = Dir.filePath(QStringLiteral("cut.iso"));
    ASSERT_TRUE(QFile::copy(TestDisc::Standard().Image, Cut));
    const DvdDisc Whole(Cut);
    for (const DvdTitle& Title : Whole.Titles())
        EXPECT_TRUE(Title.Problem.isEmpty()) << Title.Problem.toStdString();
    TruncateFile(Cut, QFileInfo(Cut).size() / 2);
    const DvdDisc Disc(Cut);
    // Title set 2 lies past the cut: its title is refused, whichever of its
    // files the cut took.
    EXPECT_TRUE(Disc.Titles()[2].Problem.startsWith(QStringLiteral("Title 3 ")))
        << Disc.Titles()[2].Problem.toStdString();
}

// A playing time the title's sectors cannot hold (a 2-s title claiming 99 hours) is the IFO
// file's error, and the message says so.
TEST_F(DvdDamage, AnIfoPlayingTimeTheSectorsCannotHoldIsCalledWrong) {
    for (const char* Name : {"VTS_02_0.IFO", "VTS_02_0.BUP"}) {
        QFile Ifo(File(Name));
        ASSERT_TRUE(Ifo.open(QIODevice::ReadWrite));
        QByteArray Bytes = Ifo.readAll();
        const auto At = [&Bytes](qsizetype Offset, int Size) {
            return BigEndian(Bytes, Offset, Size);
        };
        const qsizetype Chains = At(0xCC, 4) * 2048; // the title set's program chain table
        const qsizetype Chain = Chains + At(Chains + 8 + 4, 4); // its first chain
        ASSERT_LT(Chain + 8, Bytes.size());
        // 99:00:00 (the most two BCD digits hold), 30 frames a second.
        Bytes[Chain + 4] = char(0x99);
        Bytes[Chain + 5] = char(0x00);
        Bytes[Chain + 6] = char(0x00);
        Bytes[Chain + 7] = char(0xC0);
        ASSERT_TRUE(Ifo.seek(0));
        ASSERT_EQ(Ifo.write(Bytes), Bytes.size());
    }
    const QString Problem = ErrorOf(3);
    EXPECT_TRUE(Problem.startsWith(
        QLatin1String("Title 3 cannot be played: VTS_02_0.IFO gives it a playing time of 99:0")))
        << Problem.toStdString();
    EXPECT_TRUE(Problem.endsWith(QLatin1String("sectors of video cannot hold; the IFO file is "
                                               "wrong")))
        << Problem.toStdString();
    EXPECT_TRUE(ErrorOf(1).isEmpty());
}

// The guard's child blocks opening a FIFO in place of the table of titles. When its parent is
// killed it ends too: killed with it, or leaving at once when it started after the parent's
// death. This test adopts it to see how it ended.
TEST(DvdGuard, TheChildEndsWithAKilledParent) {
    QTemporaryDir Dir;
    const QByteArray Fifo = QFile::encodeName(Dir.filePath(QStringLiteral("VIDEO_TS.IFO")));
    ASSERT_EQ(mkfifo(Fifo.constData(), 0600), 0);
    int Forked[2];
    ASSERT_EQ(pipe(Forked), 0);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t Parent = fork();
    ASSERT_GE(Parent, 0);
    if (Parent == 0) {
        // The guard asks its hook only once its child is forked.
        const auto Told = [&Forked](long long, long long) { return write(Forked[1], "f", 1) == 1; };
        try {
            ProveDvdReadable(Dir.path(), QFile::encodeName(Dir.path()), false, Told);
        } catch (...) {
        }
        _exit(0);
    }
    char Byte = 0;
    ASSERT_EQ(read(Forked[0], &Byte, 1), 1);
    kill(Parent, SIGKILL);
    ASSERT_EQ(waitpid(Parent, nullptr, 0), Parent);
    // A child still alive now gets past its open, finds no table and leaves on its own.
    const int Unblock = open(Fifo.constData(), O_RDWR);
    int Status = 0;
    const pid_t Child = waitpid(-1, &Status, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    close(Unblock);
    close(Forked[0]);
    close(Forked[1]);
    ASSERT_GT(Child, 0);
    EXPECT_TRUE((WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) ||
                (WIFEXITED(Status) && WEXITSTATUS(Status) == 1))
        << "the child outlived its parent";
}

// A first-play program chain whose command table claims more commands than its file holds:
// libdvdread frees them twice. The disc is refused with a message; this process lives on.
TEST_F(DvdDamage, ACommandTableReachingPastItsFileIsRefusedNotACrash) {
    for (const char* Name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        QFile Ifo(File(Name));
        ASSERT_TRUE(Ifo.open(QIODevice::ReadWrite));
        QByteArray Bytes = Ifo.readAll();
        const auto At = [&Bytes](qsizetype Offset, int Size) {
            return BigEndian(Bytes, Offset, Size);
        };
        const qsizetype Chain = At(0x84, 4); // the first-play chain's byte offset
        const qsizetype Commands = Chain + At(Chain + 0xE4, 2); // its command table
        ASSERT_LT(Commands + 2, Bytes.size());
        Bytes[Commands] = char(0x03); // 1023 commands before the chain plays
        Bytes[Commands + 1] = char(0xFF);
        ASSERT_TRUE(Ifo.seek(0));
        ASSERT_EQ(Ifo.write(Bytes), Bytes.size());
    }
    // The C library's abort message is the child's last word: it goes into the message, not
    // onto standard error.
    testing::internal::CaptureStderr();
    const QString Message = ErrorOf();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Message.startsWith(
        QStringLiteral("The DVD \"%1\" cannot be read: its IFO files are damaged (the reader "
                       "stopped with \"")
            .arg(Dir.path())))
        << Message.toStdString();
}

// Random damage to the IFO files and their backups: whatever libdvdread makes of them, the
// list is read or refused with a message, and what is listed can be opened or says why not.
TEST_F(DvdDamage, RandomDamageToTheIfosNeverCrashes) {
    const QString Copy = Dir.filePath(QStringLiteral("damaged"));
    for (uint32_t Seed = 1; Seed <= 24; ++Seed) {
        QDir(Copy).removeRecursively();
        const QString Damaged = TestDisc::Standard().CopyTo(Copy);
        for (const char* Name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP",
                                 "VTS_02_0.IFO", "VTS_02_0.BUP"})
            DamageFile(Damaged + '/' + QLatin1String(Name), 6, 8, 0.0, 1.0, Seed);
        try {
            const SourceInfo Source = ProbeSource(Copy, SourceKind::DvdTitle);
            EXPECT_EQ(Source.Kind, SourceKind::DvdTitle);
        } catch (const KadrelError& Error) {
            EXPECT_FALSE(Error.message().isEmpty());
        }
    }
}

} // namespace
