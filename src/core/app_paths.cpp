/*
 * Finds Kadrel's folders and files relative to the executable's folder, which tests may redirect,
 * and checks that file names are real UTF-8 text. SettingsDir gathers the facts about that folder
 * and the environment and leaves the decision to SettingsFolderFor. The manual, video module and
 * start picture each pick between the portable place and the installed one.
 */
#include "core/app_paths.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

namespace {

const QString SettingsName = QStringLiteral("kadrel2.ini");

// The first of the paths that exists, else the first.
QString FirstExisting(const QString& First, const QString& Second) {
    // Second is returned only when First is missing and Second exists; when neither exists, First
    // is returned.
    return QFileInfo::exists(First) || !QFileInfo::exists(Second) ? First : Second;
}

QString& AppDirOverride() {
    // An empty value means no override.
    static QString Dir;
    return Dir;
}

} // namespace

QString GetAppDir() {
    if (!AppDirOverride().isEmpty())
        return AppDirOverride();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void SetAppDirForTests(const QString& Dir) {
    // "/tmp/k" becomes "/tmp/k/", so names append to it just as they do to GetAppDir's own result.
    AppDirOverride() = Dir.isEmpty() || Dir.endsWith(QLatin1Char('/')) ? Dir : Dir + '/';
}

// An installed copy sits in a prefix's bin/, its manual in the prefix's
// share/doc/kadrel/ (a per-user prefix leaves bin/ writable).
static bool IsInstalledCopy() {
    return QFileInfo(GetAppDir() + QStringLiteral("../share/doc/kadrel")).isDir();
}

QString SettingsFolderFor(const QString& AppDir, bool AppDirWritable, bool AppDirHasSettings,
                          bool Installed, const QString& XdgConfigHome, const QString& Home) {
    // A settings file already in AppDir wins, even for an installed copy.
    if (AppDirHasSettings || (AppDirWritable && !Installed))
        return AppDir;
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME as invalid.
    const QString Base = XdgConfigHome.isEmpty() || QDir::isRelativePath(XdgConfigHome)
                             ? QDir(Home).filePath(QStringLiteral(".config"))
                             : XdgConfigHome;
    // With Home "/home/u" and an empty XdgConfigHome, this gives "/home/u/.config/kadrel/".
    return QDir(Base).filePath(QStringLiteral("kadrel")) + QLatin1Char('/');
}

QString SettingsDir() {
    const QString AppDir = GetAppDir();
    const QFileInfo Folder(AppDir);
    return SettingsFolderFor(AppDir, Folder.isDir() && Folder.isWritable(),
                             QFileInfo::exists(AppDir + SettingsName), IsInstalledCopy(),
                             qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

QString SettingsFilePath() {
    return SettingsDir() + SettingsName;
}

QString ManualPath() {
    return ManualFile(QStringLiteral("kadrel.pdf"));
}

QString ManualHtmlPath() {
    return ManualFile(QStringLiteral("kadrel.html"));
}

QString ManualFile(const QString& Name) {
    return FirstExisting(
        GetAppDir() + Name,
        QDir::cleanPath(GetAppDir() + QStringLiteral("../share/doc/kadrel/") + Name));
}

QString VideoModulePath() {
    const QString Name = QStringLiteral("kadrel_video.so");
    // Unlike the manual, there is no existence check here: whether the copy is installed decides
    // alone.
    return IsInstalledCopy()
               ? QDir::cleanPath(GetAppDir() + QStringLiteral("../lib/kadrel/") + Name)
               : GetAppDir() + Name;
}

QString ProgramPath() {
    return QDir(GetAppDir()).absoluteFilePath(QStringLiteral("kadrel"));
}

QString StartPicturePath() {
    const QString Name = QStringLiteral("preview.bmp");
    return FirstExisting(GetAppDir() + Name, SettingsDir() + Name);
}

QString FileNameText(const QByteArray& Native) {
    const QString Text = QFile::decodeName(Native);
    // Bytes that are not UTF-8 decode to text that encodes back to other bytes, so a failed round
    // trip shows that the name cannot be given as text.
    if (QFile::encodeName(Text) != Native)
        throw KadrelError(QStringLiteral("The file name \"%1\" is not UTF-8 text, so Kadrel "
                                         "cannot name that file: rename it")
                              .arg(Text));
    return Text;
}

namespace {

// Checks the entries of the folder Folder for one that Qt shows as Name
// though its bytes are others.
void RequireTextEntry(const QString& Folder, const QString& Name) {
    DIR* Entries = opendir(QFile::encodeName(Folder).constData());
    if (!Entries)
        return; // opening the file says why it cannot be reached
    const QByteArray Text = QFile::encodeName(Name);
    // The folder handle is closed on the way out, also when FileNameText throws.
    try {
        while (const dirent* Entry = readdir(Entries)) {
            const QByteArray Native(Entry->d_name);
            // Only an entry whose bytes differ from Name's yet decode to Name raises the error; a
            // name truly spelled with U+FFFD matches Text exactly and passes.
            if (Native != Text && QFile::decodeName(Native) == Name)
                FileNameText(Native);
        }
    } catch (...) {
        closedir(Entries);
        throw;
    }
    closedir(Entries);
}

} // namespace

void RequireTextFileName(const QString& Path) {
    // A path without U+FFFD has no part that could stand for other bytes.
    if (!Path.contains(QChar::ReplacementCharacter))
        return;
    const QString Absolute = QFileInfo(Path).absoluteFilePath();
    QString Folder = QStringLiteral("/");
    // Walks the path from the root and checks each suspect part in its parent folder: for "/a/b"
    // followed by U+FFFD and then "/c", the folder "/a" is searched for that second part.
    for (const QString& Name : Absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (Name.contains(QChar::ReplacementCharacter))
            RequireTextEntry(Folder, Name);
        Folder = QDir(Folder).filePath(Name);
    }
}
