#include "output/script_files.h"

#include "core/errors.h"
#include "core/file_commit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

const QChar Slash = QLatin1Char('/');

// Path up to the last dot of its file name; the whole path when there is none.
QString WithoutExtension(const QString& Path) {
    const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
    return Dot > Path.lastIndexOf(Slash) ? Path.left(Dot) : Path;
}

// Names of folders that say where a disc lies, not what is on it.
bool NamesNoFilm(const QString& Folder) {
    static const QStringList Generic{
        QStringLiteral("VIDEO_TS"),  QStringLiteral("AUDIO_TS"), QStringLiteral("DVD"),
        QStringLiteral("DVDROM"),    QStringLiteral("CDROM"),    QStringLiteral("disc"),
        QStringLiteral("disk"),      QStringLiteral("media"),    QStringLiteral("mnt"),
        QStringLiteral("DVD_VIDEO"), QStringLiteral("DVDVOLUME")};
    return Folder.isEmpty() || Generic.contains(Folder, Qt::CaseInsensitive);
}

// A name that can stand as a file name: no folder separators, no control
// characters.
QString FileNameOf(QString Name) {
    for (QChar& Char : Name)
        if (Char == Slash || Char == QLatin1Char('\\') || Char.category() == QChar::Other_Control)
            Char = QLatin1Char('_');
    return Name;
}

} // namespace

QString VolumeLabel(const QString& ImagePath) {
    // The primary volume descriptor at sector 16: type 1, "CD001", then at
    // byte 40 the 32-character volume identifier, padded with blanks.
    QFile File(ImagePath);
    if (!File.open(QIODevice::ReadOnly) || !File.seek(16 * 2048))
        return {};
    const QByteArray Descriptor = File.read(72);
    if (Descriptor.size() < 72 || Descriptor.at(0) != 1 || Descriptor.mid(1, 5) != "CD001")
        return {};
    return FileNameOf(QString::fromLatin1(Descriptor.mid(40, 32)).trimmed());
}

QString SourceName(const SourceInfo& Source) {
    if (Source.Kind != SourceKind::DvdTitle)
        return ProjectName(Source.Path);
    const QFileInfo Info(Source.Path);
    if (Info.isFile()) {
        if (const QString Label = VolumeLabel(Source.Path); !NamesNoFilm(Label))
            return Label;
        // An image is named as the user named it; an IFO file by its folders.
        if (Info.suffix().compare(QStringLiteral("ifo"), Qt::CaseInsensitive) != 0)
            return ProjectName(Source.Path);
    }
    QDir Folder(Info.isFile() ? Info.absolutePath() : Info.absoluteFilePath());
    while (NamesNoFilm(Folder.dirName()) && Folder.cdUp()) {
    }
    return NamesNoFilm(Folder.dirName()) ? ProjectName(Source.Path) : Folder.dirName();
}

QString VideoBeside(const QString& ScriptName, const QString& Tag, const QString& Extension) {
    QString Name = WithoutExtension(ScriptName);
    const QString Tagged = QLatin1Char('.') + Tag;
    if (Name.endsWith(Tagged) && Name.size() - Tagged.size() > Name.lastIndexOf(Slash) + 1)
        Name.chop(Tagged.size());
    return Name + QLatin1Char('.') + Extension;
}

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
