#include "cli/terminal_progress.h"
#include "cli_fixture.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The progress line of a long scan: drawn on a terminal only, after half a
// second, cleared at the end, and stopped by Ctrl+C with the status a shell
// gives an interrupted program.

namespace {

// A pseudo-terminal: what the program writes to Slave is read from Master.
struct Terminal {
    int Master = -1, Slave = -1;
    Terminal() {
        EXPECT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
        termios Mode;
        tcgetattr(Slave, &Mode);
        cfmakeraw(&Mode); // the bytes as written, no line ends added
        tcsetattr(Slave, TCSANOW, &Mode);
    }
    ~Terminal() {
        if (Slave >= 0)
            close(Slave);
        close(Master);
    }
};

// Everything Fd gives up to and without the end mark written after it.
QByteArray ReadUpTo(int Fd, char Mark) {
    QByteArray Bytes;
    char C;
    while (read(Fd, &C, 1) == 1 && C != Mark)
        Bytes += C;
    return Bytes;
}

// Reads Fd until it holds Wanted or ends; all read so far.
QByteArray ReadUntil(int Fd, const QByteArray& Wanted) {
    QByteArray Bytes;
    char Buffer[256];
    while (!Bytes.contains(Wanted)) {
        const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
        if (Got <= 0)
            break; // EIO once the last writer is gone
        Bytes.append(Buffer, Got);
    }
    return Bytes;
}

const QString What = QStringLiteral("Finding the video's running time");

} // namespace

TEST(ProgressLine, SaysHowFarOfTheWholeOrTheWorkAlone) {
    const struct {
        long long Done, Total;
        const char* Text;
    } Cases[] = {
        {0, 200, "Finding the video's running time... 0%"},
        {84, 200, "Finding the video's running time... 42%"},
        {200, 200, "Finding the video's running time... 100%"},
        {900, 200, "Finding the video's running time... 100%"},
        {-3, 200, "Finding the video's running time... 0%"},
        {1234, 0, "Finding the video's running time..."},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ProgressLineText(What, Case.Done, Case.Total), QLatin1String(Case.Text))
            << Case.Done << " of " << Case.Total;
}

// Quiet for the first half second, then one line rewritten in place only
// when it changes, and erased at the end.
TEST(TerminalProgressTest, OnATerminalOneLineAfterHalfASecondClearedAtTheEnd) {
    Terminal Screen;
    int64_t Clock = 0;
    {
        TerminalProgress Progress(What, Screen.Slave, [&Clock] { return Clock; });
        const std::pair<int64_t, long long> Reports[] = {
            {100, 10}, {499, 20}, {500, 42}, {700, 42}, {900, 43}};
        for (const auto& [At, Percent] : Reports) {
            Clock = At;
            EXPECT_TRUE(Progress.report(Percent, 100));
        }
    }
    ASSERT_EQ(write(Screen.Slave, "#", 1), 1);
    EXPECT_EQ(ReadUpTo(Screen.Master, '#'),
              QByteArray("\rFinding the video's running time... 42%\x1b[K"
                         "\rFinding the video's running time... 43%\x1b[K"
                         "\r\x1b[K"));
}

TEST(TerminalProgressTest, NothingWhereStandardErrorIsNoTerminal) {
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    int64_t Clock = 0;
    {
        TerminalProgress Progress(What, Pipe[1], [&Clock] { return Clock; });
        for (Clock = 0; Clock <= 3000; Clock += 250)
            EXPECT_TRUE(Progress.report(Clock, 3000));
    }
    ASSERT_EQ(write(Pipe[1], "#", 1), 1);
    EXPECT_EQ(ReadUpTo(Pipe[0], '#'), QByteArray());
    close(Pipe[0]);
    close(Pipe[1]);
}

// Ctrl+C makes the next report say stop; the handler that was there before
// is back afterwards, and a new scan starts uninterrupted.
TEST(TerminalProgressTest, CtrlCStopsTheScanAndTheOldHandlerReturns) {
    static volatile std::sig_atomic_t Before = 0;
    struct sigaction Own = {}, Old;
    Own.sa_handler = [](int) { Before = 1; };
    sigaction(SIGINT, &Own, &Old);
    {
        TerminalProgress Progress(What, -1);
        EXPECT_TRUE(Progress.report(1, 10));
        ASSERT_EQ(raise(SIGINT), 0);
        EXPECT_FALSE(Progress.report(2, 10));
        EXPECT_TRUE(Progress.interrupted());
    }
    EXPECT_EQ(Before, 0);
    {
        TerminalProgress Progress(What, -1);
        EXPECT_FALSE(Progress.interrupted());
    }
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_EQ(Before, 1);
    sigaction(SIGINT, &Old, nullptr);
}

// The real program on a long project, its standard error a terminal: the
// line shows while the files are scanned, and Ctrl+C (SIGINT) ends it with
// status 130, the line cleared before the message.
TEST_F(CommandLineTest, InfoShowsProgressOnATerminalAndStopsAtCtrlC) {
    const QString Second = Video(QStringLiteral("second.vob"), Small(25));
    const QString Project = Temp(QStringLiteral("long.d2v"));
    WriteProjectFile(Project, QStringList(5000, Second));
    Terminal Screen;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Screen.Slave, 2);
    const QByteArray Program = QFile::encodeName(ProgramCopy());
    const QByteArray File = QFile::encodeName(Project);
    char* Arguments[] = {const_cast<char*>("kadrel"), const_cast<char*>("info"),
                         const_cast<char*>(File.constData()), nullptr};
    pid_t Child;
    ASSERT_EQ(posix_spawn(&Child, Program.constData(), &Actions, nullptr, Arguments, environ), 0);
    posix_spawn_file_actions_destroy(&Actions);
    close(Screen.Slave);
    Screen.Slave = -1;
    const QByteArray Line = "\rScanning the project's video files... ";
    QByteArray Shown = ReadUntil(Screen.Master, Line);
    ASSERT_TRUE(Shown.contains(Line)) << Shown.toStdString();
    kill(Child, SIGINT);
    Shown += ReadUntil(Screen.Master, "Cancelled\n");
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status)) << Status;
    EXPECT_EQ(WEXITSTATUS(Status), 130);
    EXPECT_TRUE(Shown.endsWith("\r\x1b[Kkadrel: Cancelled\n")) << Shown.toStdString();
}
