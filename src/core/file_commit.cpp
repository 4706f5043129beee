#include "core/file_commit.h"

#include <QSaveFile>

#include <cerrno>

namespace {

// Drops the temporary file and keeps the old one; returns Reason.
QString Cancel(QSaveFile& File, const QString& Reason) {
    File.cancelWriting();
    File.commit();
    return Reason;
}

} // namespace

QString CommitChecked(QSaveFile& File) {
    if (!File.flush() || File.error() != QFileDevice::NoError)
        return Cancel(File, File.errorString());
    if (!File.commit())
        return File.errorString();
    return {};
}

QString WriteAndCommit(QSaveFile& File, const QByteArray& Bytes) {
    errno = 0;
    if (File.write(Bytes) != Bytes.size()) {
        // A short write sets no error of the device's own: the system's tells why.
        const int Code = errno;
        return Cancel(File, File.error() != QFileDevice::NoError || Code == 0
                                ? File.errorString()
                                : qt_error_string(Code));
    }
    return CommitChecked(File);
}
