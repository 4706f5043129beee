// The settings file's reader and writer on any content and any names. Neither
// may crash; and for names the writer can give back, a written value reads
// back, every other key keeps its value, the file keeps its encoding, and
// writing the same value again changes nothing.
#include "core/ini_text.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"

namespace {

QString Trimmed(QString Text) {
    const auto Blank = [](QChar C) { return C == QLatin1Char(' ') || C == QLatin1Char('\t'); };
    while (!Text.isEmpty() && Blank(Text.front()))
        Text.remove(0, 1);
    while (!Text.isEmpty() && Blank(Text.back()))
        Text.chop(1);
    return Text;
}

bool SameName(const QString& A, const QString& B) {
    return Trimmed(A).compare(Trimmed(B), Qt::CaseInsensitive) == 0;
}

// The names ini_text.h promises to give back.
bool Writable(const QString& Section, const QString& Key) {
    const auto HasBreak = [](const QString& Name) {
        return Name.contains(QLatin1Char('\r')) || Name.contains(QLatin1Char('\n'));
    };
    return !HasBreak(Section) && !HasBreak(Key) && !Section.contains(QLatin1Char(']')) &&
           !Key.contains(QLatin1Char('=')) && !Trimmed(Key).startsWith(QLatin1Char('['));
}

// A written value as the reader gives it back: line breaks became blanks;
// blanks and tabs around it and one pair of enclosing quotes are not part of it.
QString ReadBack(QString Value) {
    Value = Trimmed(Value.replace(QLatin1Char('\r'), QLatin1Char(' '))
                        .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (Value.size() >= 2 &&
        (Value.front() == QLatin1Char('"') || Value.front() == QLatin1Char('\'')) &&
        Value.back() == Value.front())
        Value = Value.mid(1, Value.size() - 2);
    return Value;
}

// The byte-order mark the content starts with, if any.
QByteArray Mark(const QByteArray& Content) {
    for (const char* Bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (Content.startsWith(Bom))
            return Bom;
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const IniFuzzInput In = IniFuzzInput::Parse(Data, Size);
    const std::optional<QString> ProbeBefore =
        IniTextRead(In.Content, In.ProbeSection, In.ProbeKey);
    const QByteArray Written = IniTextWrite(In.Content, In.Section, In.Key, In.Value);
    if (!Writable(In.Section, In.Key))
        return 0;

    FuzzCheck(IniTextRead(Written, In.Section, In.Key) == ReadBack(In.Value),
              "a written value reads back");
    if (!SameName(In.Section, In.ProbeSection) || !SameName(In.Key, In.ProbeKey))
        FuzzCheck(IniTextRead(Written, In.ProbeSection, In.ProbeKey) == ProbeBefore,
                  "another key keeps its value");
    const QByteArray Bom = Mark(In.Content);
    FuzzCheck(Written.startsWith(Bom), "the byte-order mark stays");
    if (Bom.size() == 2)
        FuzzCheck(Written.size() % 2 == In.Content.size() % 2, "a UTF-16 file stays UTF-16");
    FuzzCheck(IniTextWrite(Written, In.Section, In.Key, In.Value) == Written,
              "writing the same value again changes nothing");
    return 0;
}
