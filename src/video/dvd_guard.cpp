#include "video/dvd_guard.h"

#include "core/errors.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QElapsedTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// libdvdread's messages about a disc it cannot read are no news to the user, who gets ours.
void QuietLog(void*, dvd_logger_level_t, const char*, va_list) {}
const dvd_logger_cb Quiet{QuietLog};

constexpr qint64 LongestWait = 60000; // ms

// The library calls DvdDisc and DvdVobs make, in the child: plain C, no Qt, since another
// thread of the parent may have held one of Qt's locks when the process was forked.
void ReadLikeDvdDisc(const char* Root) {
    dvd_reader_t* Reader = DVDOpen2(nullptr, &Quiet, Root);
    if (!Reader)
        return;
    ifo_handle_t* Table = ifoOpen(Reader, 0);
    if (Table && Table->vmgi_mat && Table->tt_srpt && Table->tt_srpt->title) {
        bool Named[256] = {};
        for (int I = 0; I < Table->tt_srpt->nr_of_srpts; ++I)
            Named[Table->tt_srpt->title[I].title_set_nr] = true;
        for (int Set = 1; Set < 256 && Set <= Table->vmgi_mat->vmg_nr_of_title_sets; ++Set) {
            if (!Named[Set])
                continue;
            if (ifo_handle_t* Info = ifoOpen(Reader, Set))
                ifoClose(Info);
            if (dvd_file_t* Vobs = DVDOpenFile(Reader, Set, DVD_READ_TITLE_VOBS)) {
                DVDFileSize(Vobs);
                DVDCloseFile(Vobs);
            }
        }
    }
    if (Table)
        ifoClose(Table);
    DVDClose(Reader);
}

// What the child writes on its standard error (libdvdread's checks and the C library's abort
// messages print there, not through the logger): kept for the message, never shown raw.
class ChildErrors {
public:
    ChildErrors() {
        if (pipe(Ends) != 0)
            Ends[0] = Ends[1] = -1;
    }
    ~ChildErrors() {
        for (const int End : Ends)
            if (End >= 0)
                close(End);
    }
    // In the child: standard error goes into the pipe.
    void Redirect() const {
        if (Ends[1] >= 0)
            dup2(Ends[1], STDERR_FILENO);
    }
    // In the parent, once the child is forked.
    void StartReading() {
        if (Ends[1] >= 0)
            close(Ends[1]);
        Ends[1] = -1;
        if (Ends[0] >= 0)
            fcntl(Ends[0], F_SETFL, O_NONBLOCK);
    }
    // Takes what arrived, keeping the last few kB.
    void Take() {
        char Chunk[1024];
        ssize_t Got = 0;
        while (Ends[0] >= 0 && (Got = read(Ends[0], Chunk, sizeof Chunk)) > 0) {
            Text.append(Chunk, Got);
            if (Text.size() > 4096)
                Text.remove(0, Text.size() - 4096);
        }
    }
    // The last line the child wrote, in the quotes of a message; empty when none.
    QString LastLine() const {
        const QList<QByteArray> Lines = Text.trimmed().split('\n');
        const QByteArray Last = Lines.isEmpty() ? QByteArray() : Lines.last().trimmed();
        return Last.isEmpty() ? QString()
                              : QStringLiteral(" (the reader stopped with \"%1\")")
                                    .arg(QString::fromLocal8Bit(Last).left(200));
    }

private:
    int Ends[2] = {-1, -1};
    QByteArray Text;
};

void Finish(pid_t Child) {
    kill(Child, SIGKILL);
    while (waitpid(Child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

dvd_reader_s* OpenDvdReader(const QByteArray& Root) {
    return DVDOpen2(nullptr, &Quiet, Root.constData());
}

void ProveDvdReadable(const QString& Path, const QByteArray& Root, bool Image,
                      const ProgressHook& Progress) {
    ChildErrors Errors;
    const pid_t Parent = getpid();
    const pid_t Child = fork();
    if (Child < 0)
        throw EInOutError(QStringLiteral("Unable to read the DVD \"%1\": %2")
                              .arg(Path, QString::fromLocal8Bit(std::strerror(errno))));
    if (Child == 0) {
        // The child ends with its parent: a killed program must not leave it blocked on a
        // disc, holding what the program held (its windows among them).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != Parent)
            _exit(1);
        Errors.Redirect();
        ReadLikeDvdDisc(Root.constData());
        _exit(0);
    }
    Errors.StartReading();
    QElapsedTimer Waited;
    Waited.start();
    int Status = 0;
    for (;;) {
        Errors.Take();
        const pid_t Done = waitpid(Child, &Status, WNOHANG);
        if (Done == Child)
            break;
        if (Done < 0 && errno != EINTR)
            throw EInOutError(QStringLiteral("Unable to read the DVD \"%1\": %2")
                                  .arg(Path, QString::fromLocal8Bit(std::strerror(errno))));
        if (Waited.elapsed() > LongestWait) {
            Finish(Child);
            throw KadrelError(
                QStringLiteral("Reading the DVD \"%1\" takes too long: the disc or its copy "
                               "cannot be read")
                    .arg(Path));
        }
        try {
            ReportProgress(Progress, 0, 0);
        } catch (...) {
            Finish(Child);
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Errors.Take();
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw KadrelError(QStringLiteral("The DVD \"%1\" cannot be read: its %2 damaged%3")
                              .arg(Path,
                                   Image ? QStringLiteral("file system or IFO files are")
                                         : QStringLiteral("IFO files are"),
                                   Errors.LastLine()));
}
