#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Committing a QSaveFile only when every byte written reached its temporary
// file. QSaveFile::commit renames the temporary file into place even after
// a write came up short or its last buffered write failed (a full disk),
// which would replace the old file with an empty or cut one. Here a failure
// cancels the save, the old file stays as it was, and the system's reason
// comes back; empty on success.

// For a writer that wrote through the device itself (an image writer).
QString CommitChecked(QSaveFile& File);

// Writes Bytes to the open File, then commits it as above.
QString WriteAndCommit(QSaveFile& File, const QByteArray& Bytes);
