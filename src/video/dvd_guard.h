#pragma once

// libdvdread meets some damaged IFO files and image file systems with a crash (a double free
// after a cut command table, reads past the end of a table). So before this process asks the
// library to read a disc, a child process makes the same calls: only when the child comes
// through does this process make them, and a disc that would have crashed the program is
// refused with a message instead.

#include "video/dvd_disc.h"

#include <QString>

// libdvdread's reader of Root (a folder or an image), its messages kept quiet; null when it
// cannot be opened.
dvd_reader_s* OpenDvdReader(const QByteArray& Root);

// Reads in a child process what DvdDisc reads of Root: the table of titles, every title set it
// names and their VOB files. Raises KadrelError naming Path when the child does not come
// through or takes longer than a minute, and ECancelled when Progress, asked while it waits,
// says stop.
void ProveDvdReadable(const QString& Path, const QByteArray& Root, bool Image,
                      const ProgressHook& Progress);
