/*
 * Turns file names and words into literals for AviSynth, Python and the POSIX shell, and gives
 * relative paths a "./" prefix. Each quoting function first runs CheckName, so a NUL or broken
 * UTF-16 is refused before any language's rules apply. A name no literal can carry raises the
 * KadrelError built by Refused.
 */
#include "output/quoting.h"

#include "core/errors.h"

namespace {

const QChar Quote = QLatin1Char('"');
const QString TripleQuote = QStringLiteral("\"\"\"");

// Returns the error rather than throwing it, so callers write "throw Refused(...)".
KadrelError Refused(const QString& Name, const char* Why) {
    return KadrelError(QStringLiteral("The name \"%1\" cannot be written into the script: %2")
                           .arg(Name, QLatin1String(Why)));
}

// Characters a POSIX shell reads as themselves anywhere in a word.
bool PlainInShell(QChar C) {
    return (C >= QLatin1Char('a') && C <= QLatin1Char('z')) ||
           (C >= QLatin1Char('A') && C <= QLatin1Char('Z')) ||
           (C >= QLatin1Char('0') && C <= QLatin1Char('9')) ||
           QStringLiteral("_@%+=:,./-").contains(C);
}

// Python reads these as they stand inside a quoted literal.
bool PlainInPython(char32_t Code) {
    // ASCII counts as plain only when printable and neither a backslash nor a single quote; above
    // ASCII, Qt's printable test decides, minus line and paragraph separators.
    if (Code < 0x80)
        return Code >= 0x20 && Code != 0x7f && Code != '\\' && Code != '\'';
    const QChar::Category Kind = QChar::category(Code);
    return QChar::isPrint(Code) && Kind != QChar::Separator_Line &&
           Kind != QChar::Separator_Paragraph;
}

QString PythonEscape(char32_t Code) {
    if (Code == '\\' || Code == '\'')
        return QLatin1Char('\\') + QChar(Code);
    if (Code == '\n')
        return QStringLiteral("\\n");
    if (Code == '\r')
        return QStringLiteral("\\r");
    if (Code == '\t')
        return QStringLiteral("\\t");
    if (Code <= 0xff)
        return QStringLiteral("\\x%1").arg(uint(Code), 2, 16, QLatin1Char('0'));
    if (Code <= 0xffff)
        return QStringLiteral("\\u%1").arg(uint(Code), 4, 16, QLatin1Char('0'));
    return QStringLiteral("\\U%1").arg(uint(Code), 8, 16, QLatin1Char('0'));
}

} // namespace

void CheckName(const QString& Name) {
    if (Name.contains(QChar(0)))
        throw Refused(Name, "it contains a NUL character");
    if (!Name.isValidUtf16())
        throw Refused(Name, "it is no valid text");
}

// A plain string would end at the name's first double quote and run the rest
// as script code; a triple-quoted one ends only at the next three quotes.
QString AvsString(const QString& Name) {
    CheckName(Name);
    if (Name.contains(QLatin1Char('\n')) || Name.contains(QLatin1Char('\r')))
        throw Refused(Name, "it contains a line break");
    if (!Name.contains(Quote))
        return Quote + Name + Quote;
    // A name ending in a quote would merge that quote into the closing triple, so a"b gives
    // """a"b""" but ab" is refused.
    if (Name.contains(TripleQuote) || Name.endsWith(Quote))
        throw Refused(Name, "its double quotes would end the text early");
    return TripleQuote + Name + TripleQuote;
}

QString PythonString(const QString& Name) {
    CheckName(Name);
    QString Literal = QStringLiteral("'");
    // toUcs4 joins surrogate pairs into one code point, so a character outside the BMP is tested
    // and escaped whole.
    for (const char32_t Code : Name.toUcs4()) {
        if (PlainInPython(Code))
            Literal += QString::fromUcs4(&Code, 1);
        else
            Literal += PythonEscape(Code);
    }
    return Literal + QLatin1Char('\'');
}

QString ShellWord(const QString& Word) {
    CheckName(Word);
    // An empty word is quoted as '' so it stays one argument; it's becomes 'it'\''s'.
    if (!Word.isEmpty() && std::all_of(Word.begin(), Word.end(), PlainInShell))
        return Word;
    return QLatin1Char('\'') + QString(Word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

QString ShellWords(const QStringList& Words) {
    QStringList Quoted;
    for (const QString& Word : Words)
        Quoted << ShellWord(Word);
    return Quoted.join(QLatin1Char(' '));
}

QString ArgumentPath(const QString& Path) {
    // A name like -v.mkv becomes ./-v.mkv.
    return Path.startsWith(QLatin1Char('/')) ? Path : QStringLiteral("./") + Path;
}
