#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>

class QFile;
class QTemporaryFile;

// A file the user names for output: a script, a picture, the settings file.
//
// A regular file (or a new one) is replaced whole: the bytes go to a
// temporary copy beside it, which is renamed into place only once every byte
// reached the disk. A failure (a full disk) drops the copy and keeps the old
// file as it was. The copy's name is the file's name followed by
// ".kadrel-XXXXXX"; copies of that name left by a killed run are removed at
// the next save of the same file.
//
// A character device or a pipe (a terminal, /dev/null, /dev/stdout, a FIFO)
// takes the bytes directly: that is what a user means by naming one, and
// renaming over it would replace the system's node by a plain file. Any other
// node that is not a regular file (a folder, a block device, a socket) is
// refused.
class OutputFile {
public:
    explicit OutputFile(const QString& Path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the output, a replaced file with Mode when given (else the old
    // file's mode, or the usual one for a new file). Empty on success, else
    // the reason it cannot be created.
    QString Open(QFileDevice::Permissions Mode = {});
    // Writes Bytes and puts them in place. Empty on success, else the
    // system's reason; a replaced file is then left as it was.
    QString Write(const QByteArray& Bytes);

private:
    QString Path;
    QString Target; // the file a replacement is renamed to (Path with links resolved)
    std::unique_ptr<QFile> Stream;
    std::unique_ptr<QTemporaryFile> Copy;
};

// Removes the copies of Path's file named by its name, Separator and six
// letters or digits (not all small letters: "backup" is a word) that a killed run left beside it,
// once they are older than StaleCopySeconds. OutputFile calls it with ".kadrel-".
void RemoveStaleCopies(const QString& Path, const QString& Separator);

// How old a temporary copy must be before it counts as left by a killed
// run rather than being written by another Kadrel at the same moment.
constexpr int StaleCopySeconds = 60;
