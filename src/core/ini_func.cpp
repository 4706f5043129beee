#include "core/ini_func.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/file_commit.h"
#include "core/ini_text.h"
#include "core/std_func.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

QString IniPath() {
    return SettingsFilePath();
}

// When the file last changed, as far as its size and time stamps tell.
struct Stamp {
    qint64 Size = -1;
    qint64 Modified = 0; // ms since the epoch
    qint64 Changed = 0;  // the last change of the file's status, ms since the epoch
    bool operator==(const Stamp&) const = default;
};

qint64 Milliseconds(const timespec& Time) {
    return qint64(Time.tv_sec) * 1000 + Time.tv_nsec / 1000000;
}

// Read straight from the file system: the stamp is taken at every key, and
// QFileInfo's times are local times, each costing a look at the time zone.
std::optional<Stamp> StampOf(const QString& Path) {
    struct stat Info {};
    if (stat(QFile::encodeName(Path).constData(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return std::nullopt;
    return Stamp{qint64(Info.st_size), Milliseconds(Info.st_mtim), Milliseconds(Info.st_ctim)};
}

// The content last read or written, with the file's stamp at that moment. It
// stands for the file as long as the stamp stays the same, so an unchanged
// file is not read again for every key. File systems keep times in steps (up
// to 2 s), and a file changed twice within one step keeps its stamp: content
// read from a file changed less than a step before is therefore read afresh
// at the next call. Content this unit wrote itself is trusted at once (only a
// change by someone else within that same step, keeping the size, would go
// unseen, a race no user editing the file by hand can run).
struct Cached {
    QString Path;
    Stamp When;
    QByteArray Content;
    bool Trusted = false;
};

constexpr qint64 StampStepMs = 2000;

Cached& Cache() {
    static Cached C;
    return C;
}

int& Reads() {
    static int Count = 0;
    return Count;
}

// The file's content: the cached one while the file has not changed, else
// read from disk. Nothing when there is no file or it cannot be read.
std::optional<QByteArray> Load(const QString& Path) {
    Cached& C = Cache();
    const std::optional<Stamp> Now = StampOf(Path);
    if (!Now) {
        C = {};
        return std::nullopt;
    }
    if (C.Trusted && C.Path == Path && C.When == *Now)
        return C.Content;
    const qint64 ReadAt = QDateTime::currentMSecsSinceEpoch();
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray Content = File.readAll();
    if (File.error() != QFileDevice::NoError)
        return std::nullopt;
    ++Reads();
    C = {Path, *Now, Content, ReadAt - Now->Modified > StampStepMs};
    return Content;
}

// The writes gathered by the open batch, if any: the file's content with
// them applied, put in the file once when the batch commits.
struct Staged {
    struct Write {
        QString Section, Key, Value;
    };
    bool Open = false;
    std::vector<Write> Writes;
    QByteArray New; // the content as read at the first write, the writes applied
};

Staged& Batch() {
    static Staged S;
    return S;
}

std::optional<QString> ReadKey(const QString& Section, const QString& Key) {
    const Staged& B = Batch();
    if (!B.Writes.empty())
        return IniTextRead(B.New, Section, Key);
    const std::optional<QByteArray> Content = Load(IniPath());
    return Content ? IniTextRead(*Content, Section, Key) : std::nullopt;
}

EInOutError Refused(const QString& Path) {
    return EInOutError(QStringLiteral("Unable to write to %1").arg(Path));
}

// The file's content as it stands, for a write: raises when the file exists
// but does not take writes or cannot be read.
QByteArray ContentToChange(const QString& Path, bool Exists) {
    if (!Exists)
        return {};
    // Opening for writing asks the system whether the file itself takes writes.
    QFile Existing(Path);
    if (!Existing.open(QIODevice::ReadWrite))
        throw Refused(Path);
    Existing.close();
    const std::optional<QByteArray> Content = Load(Path);
    if (!Content)
        throw Refused(Path);
    return *Content;
}

// Puts New in place of Old. Content that is already there leaves the file as
// it is, provided the folder would take the new file.
void Store(const QString& Path, bool Exists, const QByteArray& Old, const QByteArray& New) {
    const QString Folder = QFileInfo(Path).absolutePath();
    if (Exists && New == Old && QFileInfo(Folder).isWritable())
        return;
    // The settings folder of an installed copy is made by the first save.
    if (!QDir().mkpath(Folder))
        throw Refused(Path);
    // Earlier versions named their temporary copies "kadrel2.ini.XXXXXX".
    RemoveStaleCopies(Path, QStringLiteral("."));
    // The new content goes to a temporary file that replaces the old one only
    // once it is complete, so a failure never leaves a half-written or lost file.
    OutputFile Out(Path);
    if (!Out.Open().isEmpty() || !Out.Write(New).isEmpty())
        throw Refused(Path);
    const std::optional<Stamp> Now = StampOf(Path);
    Cache() = Now ? Cached{Path, *Now, New, true} : Cached{};
}

void WriteKey(const QString& Section, const QString& Key, const QString& Value) {
    const QString Path = IniPath();
    Staged& B = Batch();
    if (B.Open) {
        if (B.Writes.empty())
            B.New = Load(Path).value_or(QByteArray());
        B.Writes.push_back({Section, Key, Value});
        B.New = IniTextWrite(B.New, Section, Key, Value);
        return;
    }
    const bool Exists = QFileInfo::exists(Path);
    const QByteArray Old = ContentToChange(Path, Exists);
    Store(Path, Exists, Old, IniTextWrite(Old, Section, Key, Value));
}

} // namespace

IniBatch::IniBatch() {
    Batch() = {};
    Batch().Open = true;
}

IniBatch::~IniBatch() {
    Batch() = {};
}

void IniBatch::Commit() {
    const Staged B = Batch();
    Batch() = {};
    Batch().Open = true;
    if (B.Writes.empty())
        return;
    // The gathered writes go onto the file as it is now, so a change someone
    // else made since the first of them is kept.
    const QString Path = IniPath();
    const bool Exists = QFileInfo::exists(Path);
    const QByteArray Current = ContentToChange(Path, Exists);
    QByteArray New = Current;
    for (const Staged::Write& W : B.Writes)
        New = IniTextWrite(New, W.Section, W.Key, W.Value);
    Store(Path, Exists, Current, New);
}

int IniFileReadsForTests() {
    return Reads();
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
