#include "core/ini_func.h"

#include "core/errors.h"
#include "core/ini_text.h"
#include "core/std_func.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

QString& AppDirOverride() {
    static QString Dir;
    return Dir;
}

QString IniPath() {
    return GetAppDir() + QStringLiteral("kadrel2.ini");
}

// The file's content; nothing when there is no file or it cannot be read.
std::optional<QByteArray> Load(const QString& Path) {
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray Content = File.readAll();
    if (File.error() != QFileDevice::NoError)
        return std::nullopt;
    return Content;
}

std::optional<QString> ReadKey(const QString& Section, const QString& Key) {
    const std::optional<QByteArray> Content = Load(IniPath());
    return Content ? IniTextRead(*Content, Section, Key) : std::nullopt;
}

void WriteKey(const QString& Section, const QString& Key, const QString& Value) {
    const QString Path = IniPath();
    const EInOutError Refused(QStringLiteral("Unable to write to %1").arg(Path));
    QByteArray Old;
    const bool Exists = QFileInfo::exists(Path);
    if (Exists) {
        // Opening for writing asks the system whether the file itself takes writes.
        QFile Existing(Path);
        if (!Existing.open(QIODevice::ReadWrite))
            throw Refused;
        Existing.close();
        const std::optional<QByteArray> Content = Load(Path);
        if (!Content)
            throw Refused;
        Old = *Content;
    }
    const QByteArray New = IniTextWrite(Old, Section, Key, Value);
    // The new content goes to a temporary file that replaces the old one only
    // once it is complete, so a failure never leaves a half-written or lost file.
    QSaveFile Out(Path);
    Out.setDirectWriteFallback(false);
    if (!Out.open(QIODevice::WriteOnly) || Out.write(New) != New.size() || !Out.commit())
        throw Refused;
}

} // namespace

QString GetAppDir() {
    if (!AppDirOverride().isEmpty())
        return AppDirOverride();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void SetAppDirForTests(const QString& Dir) {
    AppDirOverride() = Dir.isEmpty() || Dir.endsWith(QLatin1Char('/')) ? Dir : Dir + '/';
}

QString IniReadString(const QString& Section, const QString& Key, const QString& Default) {
    return ReadKey(Section, Key).value_or(Default);
}

int IniReadInteger(const QString& Section, const QString& Key, int Default) {
    // The profile reader takes the same integer texts as the strict
    // conversion (signed decimal, "0x" hexadecimal) and falls back to the
    // default for anything else.
    const std::optional<QString> Text = ReadKey(Section, Key);
    return Text && IsInteger(*Text) ? StrToInt(*Text) : Default;
}

bool IniReadBool(const QString& Section, const QString& Key, bool Default) {
    return IniReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void IniWriteString(const QString& Section, const QString& Key, const QString& Value) {
    WriteKey(Section, Key, Value);
}

void IniWriteInteger(const QString& Section, const QString& Key, int Value) {
    WriteKey(Section, Key, QString::number(Value));
}

void IniWriteBool(const QString& Section, const QString& Key, bool Value) {
    WriteKey(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}
