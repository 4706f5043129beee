#include "output/script_files.h"

#include "core/errors.h"
#include "core/file_commit.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

const QChar Slash = QLatin1Char('/');

// Path up to the last dot of its file name; the whole path when there is none.
QString WithoutExtension(const QString& Path) {
    const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
    return Dot > Path.lastIndexOf(Slash) ? Path.left(Dot) : Path;
}

} // namespace

QString ProjectName(const QString& ProjectPath) {
    return WithoutExtension(ProjectPath.mid(ProjectPath.lastIndexOf(Slash) + 1));
}

QString ReplaceExtension(const QString& Name, const QString& Extension) {
    return WithoutExtension(Name) + QLatin1Char('.') + Extension;
}

void WriteScript(const QString& FileName, const QString& Text, bool Executable) {
    const QFileInfo Info(FileName);
    const auto Failed = [&Info](const QString& Reason) {
        return EInOutError(QStringLiteral("Unable to write to %1: %2")
                               .arg(QDir::toNativeSeparators(Info.absoluteFilePath()), Reason));
    };
    // Renaming a new file into place would get past a write-protected one.
    if (Info.exists() && !Info.isWritable())
        throw Failed(qt_error_string(EACCES));
    // The mode is set on the temporary file, so the script is never in place
    // without it.
    const QFileDevice::Permissions Runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther;
    OutputFile File(FileName);
    if (const QString Reason = File.Open(Executable ? Runnable : QFileDevice::Permissions());
        !Reason.isEmpty())
        throw Failed(Reason);
    if (const QString Reason = File.Write(Text.toUtf8()); !Reason.isEmpty())
        throw Failed(Reason);
}

QString EnterFolderOf(const QString& Path) {
    const QString Folder = QFileInfo(Path).absolutePath();
    if (!QDir::setCurrent(Folder)) {
        const int Code = errno;
        throw EInOutError(QStringLiteral("Unable to open the folder %1: %2")
                              .arg(QDir::toNativeSeparators(Folder), qt_error_string(Code)));
    }
    return Folder;
}

QStringList WavFiles(const QString& Folder) {
    // Without QDir::CaseSensitive the pattern takes ".WAV" too; sorting by
    // name makes the order independent of the file system's.
    return QDir(Folder).entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

QString MatchingWav(const QStringList& Wavs, const QString& Project) {
    QString Match;
    if (Project.isEmpty())
        return Match;
    for (const QString& Wav : Wavs)
        if (Wav.contains(Project, Qt::CaseSensitive))
            Match = Wav;
    return Match;
}
