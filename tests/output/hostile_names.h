#pragma once

#include <QString>
#include <QStringList>

// File names that would run code or split into several arguments if a
// script took them as they are: blanks, quotes, "$", backquotes,
// backslashes, a leading dash, line breaks, globs and other shell words.
// None holds "/" (no file name can) or NUL (refused everywhere).
inline QStringList HostileNames() {
    return {QStringLiteral("two  spaces"),
            QStringLiteral("it's"),
            QStringLiteral("say \"hi\""),
            QStringLiteral("$HOME and ${PATH}"),
            QStringLiteral("`touch pwned`"),
            QStringLiteral("$(touch pwned)"),
            QStringLiteral("back\\slash\\n"),
            QStringLiteral("-leading dash"),
            QStringLiteral("--help"),
            QStringLiteral("line\nbreak"),
            QStringLiteral("carriage\rreturn\ttab"),
            QStringLiteral("semi;colon & amp | pipe > out < in"),
            QStringLiteral("*glob?[ab]"),
            QStringLiteral("~tilde #hash !bang {a,b}"),
            QStringLiteral("caf\u00e9 \u03c9 \U0001F600"),
            QStringLiteral("sep\u2028arator"),
            QStringLiteral("trailing\n")};
}
