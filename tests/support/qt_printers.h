#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest print Qt's strings as text in its failure messages.
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
