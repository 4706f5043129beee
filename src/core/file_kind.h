#pragma once

#include "core/source_info.h"

#include <QByteArray>
#include <QString>

// What a file is, below every reader of it: the kind its first bytes tell,
// and whether it can be read as a file at all.

// The kind the first bytes of a file tell (a DVD image needs more than
// these: None for it).
SourceKind KindOfContent(const QByteArray& Head);

// Refuses with EInOutError a path that does not exist ("File "..." does not
// exist"), then as RequireRegularFile does.
void RequireExistingFile(const QString& Path);

// Refuses with EInOutError what exists but cannot be read as a file: a
// folder, a FIFO, a device or a socket (opening a FIFO blocks until a
// writer comes). A missing path passes: opening it then says so.
void RequireRegularFile(const QString& Path);
