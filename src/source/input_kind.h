#pragma once

#include "core/source_info.h"

#include <QString>

// The one place that knows the kinds of input: what a file or folder is,
// told by its content rather than its name, so the command line, "Open
// with" and the open dialog's "All files" entry open what they are given.

// The kind of Path: a folder holding a DVD's VIDEO_TS (or being one), a DVD
// image, a DVD's IFO file, a DGIndex project, an MPEG program, elementary or
// transport stream, or a PNG or BMP picture. Raises EInOutError for a path
// that is missing, unreadable or neither a regular file nor a folder (a FIFO
// would block the reader forever), and KadrelError for content of no kind
// Kadrel reads.
SourceKind DetectSourceKind(const QString& Path);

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
