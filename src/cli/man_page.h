#pragma once

#include <QString>

// The manual page kadrel.1 in roff (man macros), made from the same usage
// as --help when the program is built.
QString ManPage(const QString& Version);
