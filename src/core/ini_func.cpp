#include "core/ini_func.h"

#include "core/errors.h"
#include "core/std_func.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace {

QString& AppDirOverride() {
    static QString Dir;
    return Dir;
}

QString IniPath() {
    return GetAppDir() + QStringLiteral("kadrel2.ini");
}

// One line of the file: its text runs from Begin to End, its line break (if
// any) from End to Next. Lines are kept as bytes so that a write can give
// back every line it does not touch exactly as it found it.
struct Line {
    qsizetype Begin;
    qsizetype End;
    qsizetype Next;
};

std::vector<Line> SplitLines(const QByteArray& Data) {
    std::vector<Line> Lines;
    qsizetype Begin = 0;
    // A UTF-8 byte-order mark is not part of the first line's text.
    if (Data.startsWith("\xEF\xBB\xBF"))
        Begin = 3;
    while (Begin < Data.size()) {
        qsizetype Next = Data.indexOf('\n', Begin);
        Next = Next < 0 ? Data.size() : Next + 1;
        qsizetype End = Next;
        if (End > Begin && Data.at(End - 1) == '\n')
            --End;
        if (End > Begin && Data.at(End - 1) == '\r')
            --End;
        Lines.push_back({Begin, End, Next});
        Begin = Next;
    }
    return Lines;
}

QByteArray Trimmed(const QByteArray& Text) {
    qsizetype B = 0, E = Text.size();
    while (B < E && (Text.at(B) == ' ' || Text.at(B) == '\t'))
        ++B;
    while (E > B && (Text.at(E - 1) == ' ' || Text.at(E - 1) == '\t'))
        --E;
    return Text.mid(B, E - B);
}

bool SameName(const QByteArray& Name, const QString& Wanted) {
    return QString::fromUtf8(Name).compare(Wanted.trimmed(), Qt::CaseInsensitive) == 0;
}

// What a line means to the profile reader: a section header "[name]", a key
// line "key=value", or anything else (comments, blank or odd lines), which
// is skipped when reading and kept when writing.
struct Entry {
    enum Kind { Other, Section, Key } Kind = Other;
    QByteArray Name;
    QByteArray Value;
};

Entry Classify(const QByteArray& Data, const Line& L) {
    const QByteArray Text = Trimmed(Data.mid(L.Begin, L.End - L.Begin));
    if (Text.startsWith('[')) {
        const qsizetype Close = Text.indexOf(']');
        return {Entry::Section, Trimmed(Text.mid(1, Close < 0 ? -1 : Close - 1)), {}};
    }
    const qsizetype Equal = Text.indexOf('=');
    if (Equal < 0)
        return {};
    return {Entry::Key, Trimmed(Text.left(Equal)), Trimmed(Text.mid(Equal + 1))};
}

// Where a key lives: the index of the section's header line (or -1), of the
// key's line (or -1), and of the last non-blank line of the section, after
// which a new key goes.
struct Place {
    qsizetype SectionLine = -1;
    qsizetype KeyLine = -1;
    qsizetype LastLine = -1;
};

// The first section of that name, and the first key of that name in it.
Place Locate(const QByteArray& Data, const std::vector<Line>& Lines, const QString& Section,
             const QString& Key) {
    Place Found;
    for (qsizetype I = 0; I < qsizetype(Lines.size()); ++I) {
        const Entry E = Classify(Data, Lines[I]);
        if (Found.SectionLine < 0) {
            if (E.Kind == Entry::Section && SameName(E.Name, Section))
                Found.SectionLine = Found.LastLine = I;
            continue;
        }
        if (E.Kind == Entry::Section)
            break;
        if (!Trimmed(Data.mid(Lines[I].Begin, Lines[I].End - Lines[I].Begin)).isEmpty())
            Found.LastLine = I;
        if (E.Kind == Entry::Key && Found.KeyLine < 0 && SameName(E.Name, Key))
            Found.KeyLine = I;
    }
    return Found;
}

std::optional<QString> ReadKey(const QString& Section, const QString& Key) {
    QFile File(IniPath());
    if (!File.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray Data = File.readAll();
    File.close();
    const std::vector<Line> Lines = SplitLines(Data);
    const Place Found = Locate(Data, Lines, Section, Key);
    if (Found.KeyLine < 0)
        return std::nullopt;
    QByteArray Value = Classify(Data, Lines[Found.KeyLine]).Value;
    // As with profile strings, one pair of enclosing quotes is not part of the value.
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
        Value.back() == Value.front())
        Value = Value.mid(1, Value.size() - 2);
    return QString::fromUtf8(Value);
}

// The file's content with Key set to Value: the key's line replaced, or a new
// line appended to the section, or a new section at the end of the file.
QByteArray WithKey(const QByteArray& Data, const QString& Section, const QString& Key,
                   const QString& Value) {
    const QByteArray Eol = Data.contains("\r\n") ? QByteArrayLiteral("\r\n") : "\n";
    // The file holds one entry per line: a line break inside the value would
    // split it into lines of its own.
    QString Flat = Value;
    Flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray KeyLine = Key.toUtf8() + '=' + Flat.toUtf8();

    const std::vector<Line> Lines = SplitLines(Data);
    const Place Found = Locate(Data, Lines, Section, Key);
    QByteArray Result = Data;
    if (Found.KeyLine >= 0) {
        const Line& L = Lines[Found.KeyLine];
        return Result.replace(L.Begin, L.End - L.Begin, KeyLine);
    }
    if (Found.SectionLine >= 0) {
        const Line& L = Lines[Found.LastLine];
        const bool Broken = L.Next > L.End; // the line already ends with a break
        return Result.insert(L.Next, Broken ? KeyLine + Eol : Eol + KeyLine + Eol);
    }
    if (!Result.isEmpty() && !Result.endsWith('\n'))
        Result += Eol;
    return Result + '[' + Section.toUtf8() + ']' + Eol + KeyLine + Eol;
}

void WriteKey(const QString& Section, const QString& Key, const QString& Value) {
    const QString Path = IniPath();
    const EInOutError Refused(QStringLiteral("Unable to write to %1").arg(Path));
    QByteArray Data;
    QFile Existing(Path);
    if (Existing.exists()) {
        // Opening for writing asks the system whether the file itself takes
        // writes; the new content then goes to a temporary file that replaces
        // the old one only once it is complete, so a failure never leaves a
        // half-written or lost file.
        if (!Existing.open(QIODevice::ReadWrite))
            throw Refused;
        Data = Existing.readAll();
        const bool ReadOk = Existing.error() == QFileDevice::NoError;
        Existing.close();
        if (!ReadOk)
            throw Refused;
    }
    const QByteArray Content = WithKey(Data, Section, Key, Value);
    QSaveFile Out(Path);
    Out.setDirectWriteFallback(false);
    if (!Out.open(QIODevice::WriteOnly) || Out.write(Content) != Content.size() || !Out.commit())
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
