#include "core/file_commit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString CopyInfix = QStringLiteral(".kadrel-");

// The system's text for the error in errno, or Fallback when it has none.
QString SystemReason(const QString& Fallback) {
    const int Code = errno;
    return Code != 0 ? qt_error_string(Code) : Fallback;
}

// The mode a new file gets from the process's file-creation mask.
QFileDevice::Permissions NewFileMode() {
    const mode_t Mask = umask(0);
    umask(Mask);
    const mode_t Mode = 0666 & ~Mask;
    QFileDevice::Permissions Result;
    if (Mode & S_IRUSR)
        Result |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (Mode & S_IWUSR)
        Result |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (Mode & S_IRGRP)
        Result |= QFileDevice::ReadGroup;
    if (Mode & S_IWGRP)
        Result |= QFileDevice::WriteGroup;
    if (Mode & S_IROTH)
        Result |= QFileDevice::ReadOther;
    if (Mode & S_IWOTH)
        Result |= QFileDevice::WriteOther;
    return Result;
}

} // namespace

// Only the exact pattern, only regular files, only those not written lately.
// A suffix of small letters only is taken for a word and kept: one random
// suffix in two hundred is, and that copy merely stays.
void RemoveStaleCopies(const QString& Path, const QString& Separator) {
    const QFileInfo Info(Path);
    const QString Name = Info.fileName();
    const QRegularExpression Own(
        QStringLiteral("^%1%2[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(Name), QRegularExpression::escape(Separator)));
    const QDateTime Before = QDateTime::currentDateTimeUtc().addSecs(-StaleCopySeconds);
    const QStringList Pattern{Name + Separator + QStringLiteral("*")};
    for (const QFileInfo& Entry :
         Info.absoluteDir().entryInfoList(Pattern, QDir::Files | QDir::Hidden | QDir::System)) {
        // Six small letters make a word ("backup"), which is a user's name.
        const QString Suffix = Entry.fileName().right(6);
        const bool Word =
            std::all_of(Suffix.begin(), Suffix.end(), [](QChar C) { return C.isLower(); });
        if (Own.match(Entry.fileName()).hasMatch() && !Word && !Entry.isSymLink() &&
            Entry.lastModified().toUTC() < Before)
            QFile::remove(Entry.absoluteFilePath());
    }
}

OutputFile::OutputFile(const QString& Path) : Path(Path), Target(Path) {}

OutputFile::~OutputFile() = default;

QString OutputFile::Open(QFileDevice::Permissions Mode) {
    // stat follows links: /dev/stdout names whatever the process writes to.
    struct stat Node {};
    const bool Exists = stat(QFile::encodeName(Path).constData(), &Node) == 0;
    if (Exists && (S_ISCHR(Node.st_mode) || S_ISFIFO(Node.st_mode))) {
        Stream = std::make_unique<QFile>(Path);
        if (!Stream->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return Stream->errorString();
        return {};
    }
    if (Exists && S_ISDIR(Node.st_mode))
        return QStringLiteral("Filename refers to a directory");
    if (Exists && !S_ISREG(Node.st_mode))
        return QStringLiteral("It is not a file but a device or socket, which is never replaced");
    if (Exists)
        Target = QFileInfo(Path).canonicalFilePath();
    const QFileInfo Info(Target);
    RemoveStaleCopies(Target, CopyInfix);
    Copy = std::make_unique<QTemporaryFile>(Info.absoluteFilePath() + CopyInfix +
                                            QStringLiteral("XXXXXX"));
    errno = 0;
    if (!Copy->open())
        return SystemReason(Copy->errorString());
    const QFileDevice::Permissions Wanted = Mode     ? Mode
                                            : Exists ? QFile::permissions(Target)
                                                     : NewFileMode();
    if (!Copy->setPermissions(Wanted))
        return Copy->errorString();
    return {};
}

QString OutputFile::Write(const QByteArray& Bytes) {
    QFileDevice& Device = Stream ? static_cast<QFileDevice&>(*Stream) : *Copy;
    errno = 0;
    // A short write sets no error of the device's own: the system's tells why.
    if (Device.write(Bytes) != Bytes.size() || !Device.flush())
        return SystemReason(Device.errorString());
    if (Stream)
        return {};
    // The bytes must be on the disk before the copy replaces the old file;
    // a full disk may only show here.
    errno = 0;
    if (fsync(Copy->handle()) != 0)
        return SystemReason(Copy->errorString());
    errno = 0;
    if (std::rename(QFile::encodeName(Copy->fileName()).constData(),
                    QFile::encodeName(Target).constData()) != 0)
        return SystemReason(QStringLiteral("The file could not be replaced"));
    Copy->setAutoRemove(false);
    return {};
}
