#include "core/ini_text.h"

#include <QStringDecoder>

#include <string>
#include <string_view>

// The content is handled as code units: bytes for UTF-8, 16-bit units for
// UTF-16. Lines are cut at the units CR and LF only, which no other character
// contains in either encoding, so every line the writer does not touch is
// given back exactly, even when it is not valid text.

namespace {

template <typename Unit> using Text = std::basic_string_view<Unit>;
template <typename Unit> using Buffer = std::basic_string<Unit>;

// One line: its text from Begin to End, its line break (if any) from End to Next.
struct Line {
    size_t Begin;
    size_t End;
    size_t Next;
    bool HasBreak() const { return Next > End; }
};

template <typename Unit> bool IsBreak(Unit C) {
    return C == Unit('\n') || C == Unit('\r');
}

// The line that starts at Begin; it ends at CR LF, LF or a lone CR.
template <typename Unit> Line LineAt(Text<Unit> T, size_t Begin) {
    size_t End = Begin;
    while (End < T.size() && !IsBreak(T[End]))
        ++End;
    size_t Next = End;
    if (Next < T.size())
        Next += T[Next] == Unit('\r') && Next + 1 < T.size() && T[Next + 1] == Unit('\n') ? 2 : 1;
    return {Begin, End, Next};
}

template <typename Unit> Text<Unit> Trimmed(Text<Unit> T) {
    const auto Blank = [](Unit C) { return C == Unit(' ') || C == Unit('\t'); };
    while (!T.empty() && Blank(T.front()))
        T.remove_prefix(1);
    while (!T.empty() && Blank(T.back()))
        T.remove_suffix(1);
    return T;
}

// The text of UTF-8 units. A U+FEFF at its start is a character like any
// other here (QString::fromUtf8 would drop it as a byte-order mark, and a name
// or value starting with it would never match or read back).
QString ToQString(std::string_view T) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return Decoder(QByteArrayView(T.data(), qsizetype(T.size())));
}

QString ToQString(std::u16string_view T) {
    return QString(reinterpret_cast<const QChar*>(T.data()), qsizetype(T.size()));
}

// A name as the file compares it: without blanks and tabs around it.
QString TrimmedName(const QString& Name) {
    return ToQString(Trimmed(std::u16string_view(QStringView(Name).utf16(), Name.size())));
}

template <typename Unit> Buffer<Unit> Encoded(const QString& S);

template <> Buffer<char> Encoded<char>(const QString& S) {
    const QByteArray Bytes = S.toUtf8();
    return {Bytes.constData(), size_t(Bytes.size())};
}

template <> Buffer<char16_t> Encoded<char16_t>(const QString& S) {
    return {QStringView(S).utf16(), size_t(S.size())};
}

template <typename Unit> bool SameName(Text<Unit> Name, const QString& Wanted) {
    return ToQString(Trimmed(Name)).compare(Wanted, Qt::CaseInsensitive) == 0;
}

// Where a key lives: its line, and the section's last non-blank line (the
// header when there is none), after which a new key goes. Neither is set when
// the section is missing.
struct Place {
    std::optional<Line> Key;
    std::optional<Line> Last;
};

// The first section named Section, and the first key named Key in it; the
// names are trimmed already.
template <typename Unit>
Place Locate(Text<Unit> T, size_t Start, const QString& Section, const QString& Key) {
    Place Found;
    for (size_t Begin = Start; Begin < T.size() && !Found.Key;) {
        const Line L = LineAt(T, Begin);
        Begin = L.Next;
        const Text<Unit> Body = Trimmed(T.substr(L.Begin, L.End - L.Begin));
        if (!Body.empty() && Body.front() == Unit('[')) {
            if (Found.Last)
                break; // the next section
            if (SameName(Body.substr(1, Body.find(Unit(']')) - 1), Section))
                Found.Last = L;
            continue;
        }
        if (!Found.Last || Body.empty())
            continue;
        Found.Last = L;
        const size_t Equal = Body.find(Unit('='));
        if (Equal != Text<Unit>::npos && SameName(Body.substr(0, Equal), Key))
            Found.Key = L;
    }
    return Found;
}

template <typename Unit>
std::optional<QString> Read(Text<Unit> T, size_t Start, const QString& Section,
                            const QString& Key) {
    const Place Found = Locate(T, Start, TrimmedName(Section), TrimmedName(Key));
    if (!Found.Key)
        return std::nullopt;
    const Text<Unit> Body = Trimmed(T.substr(Found.Key->Begin, Found.Key->End - Found.Key->Begin));
    Text<Unit> Value = Trimmed(Body.substr(Body.find(Unit('=')) + 1));
    // As with profile strings, one pair of enclosing quotes is not part of the value.
    if (Value.size() >= 2 && (Value.front() == Unit('"') || Value.front() == Unit('\'')) &&
        Value.back() == Value.front())
        Value = Value.substr(1, Value.size() - 2);
    return ToQString(Value);
}

// A change of the content: Removed units from At on give way to Inserted.
template <typename Unit> struct Splice {
    size_t At;
    size_t Removed;
    Buffer<Unit> Inserted;
    bool ChangesNothing(Text<Unit> T) const { return T.substr(At, Removed) == Inserted; }
};

template <typename Unit>
Splice<Unit> Write(Text<Unit> T, size_t Start, const QString& Section, const QString& Key,
                   const QString& Value) {
    const Line First = LineAt(T, Start);
    const Buffer<Unit> Eol = First.HasBreak()
                                 ? Buffer<Unit>(T.substr(First.End, First.Next - First.End))
                                 : Buffer<Unit>(1, Unit('\n'));
    QString Flat = Value;
    Flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const Buffer<Unit> KeyLine = Encoded<Unit>(Key + QLatin1Char('=') + Flat);

    const Place Found = Locate(T, Start, TrimmedName(Section), TrimmedName(Key));
    if (Found.Key)
        return {Found.Key->Begin, Found.Key->End - Found.Key->Begin, KeyLine};
    if (Found.Last) {
        const Line& L = *Found.Last;
        return {L.Next, 0, L.HasBreak() ? KeyLine + Eol : Eol + KeyLine + Eol};
    }
    const Buffer<Unit> Header = Encoded<Unit>(QLatin1Char('[') + Section + QLatin1Char(']'));
    const bool Broken = T.size() == Start || IsBreak(T.back());
    return {T.size(), 0, (Broken ? Buffer<Unit>() : Eol) + Header + Eol + KeyLine + Eol};
}

// Encodings told apart by their byte-order mark.
enum class Encoding { Utf8, Utf16LE, Utf16BE };

Encoding EncodingOf(const QByteArray& Content) {
    if (Content.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (Content.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    return Encoding::Utf8;
}

std::string_view Utf8Units(const QByteArray& Content) {
    return {Content.constData(), size_t(Content.size())};
}

// Where a UTF-8 content's first line starts: after the byte-order mark, if any.
size_t Utf8Start(const QByteArray& Content) {
    return Content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// A UTF-16 content's code units, byte-order mark included; an odd last byte
// is no unit.
std::u16string Utf16Units(const QByteArray& Content, Encoding E) {
    std::u16string Units(size_t(Content.size() / 2), u'\0');
    for (size_t I = 0; I < Units.size(); ++I) {
        const char16_t A = uchar(Content[2 * I]), B = uchar(Content[2 * I + 1]);
        Units[I] = E == Encoding::Utf16LE ? char16_t(A | B << 8) : char16_t(A << 8 | B);
    }
    return Units;
}

QByteArray Utf16Bytes(std::u16string_view Units, Encoding E) {
    QByteArray Bytes(qsizetype(Units.size() * 2), Qt::Uninitialized);
    for (size_t I = 0; I < Units.size(); ++I) {
        const char Low = char(Units[I] & 0xFF), High = char(Units[I] >> 8);
        Bytes[2 * I] = E == Encoding::Utf16LE ? Low : High;
        Bytes[2 * I + 1] = E == Encoding::Utf16LE ? High : Low;
    }
    return Bytes;
}

} // namespace

std::optional<QString> IniTextRead(const QByteArray& Content, const QString& Section,
                                   const QString& Key) {
    const Encoding E = EncodingOf(Content);
    if (E == Encoding::Utf8)
        return Read(Utf8Units(Content), Utf8Start(Content), Section, Key);
    const std::u16string Units = Utf16Units(Content, E);
    return Read(std::u16string_view(Units), 1, Section, Key);
}

QByteArray IniTextWrite(const QByteArray& Content, const QString& Section, const QString& Key,
                        const QString& Value) {
    // The content can be large: it is copied once, and not at all when the
    // key already holds the value.
    const Encoding E = EncodingOf(Content);
    if (E == Encoding::Utf8) {
        const std::string_view T = Utf8Units(Content);
        const Splice<char> S = Write(T, Utf8Start(Content), Section, Key, Value);
        if (S.ChangesNothing(T))
            return Content;
        QByteArray Result;
        Result.reserve(Content.size() - qsizetype(S.Removed) + qsizetype(S.Inserted.size()));
        Result.append(Content.constData(), qsizetype(S.At));
        Result.append(S.Inserted.data(), qsizetype(S.Inserted.size()));
        return Result.append(Content.constData() + S.At + S.Removed,
                             Content.size() - qsizetype(S.At + S.Removed));
    }
    std::u16string Units = Utf16Units(Content, E);
    const Splice<char16_t> S = Write(std::u16string_view(Units), 1, Section, Key, Value);
    if (S.ChangesNothing(Units))
        return Content;
    QByteArray Result = Utf16Bytes(Units.replace(S.At, S.Removed, S.Inserted), E);
    // An odd last byte is no character; it stays last.
    if (Content.size() % 2 != 0)
        Result += Content.back();
    return Result;
}
