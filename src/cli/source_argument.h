#pragma once

#include "core/source_info.h"

#include <QImage>

class CommandArguments;

// The source a command works on: its FILE argument opened as the file's
// content says, on the title or program --title names. Raises UsageError for
// a --title that is no number, and KadrelError for a file that cannot be
// opened or a title the source does not have.
SourceInfo OpenSourceArgument(const CommandArguments& Args);

// Frame Number (1 the first) of Source, reached as the crop window's go-to
// reaches it: from the start of the stream, Number - 1 frames passed over.
// A picture has itself as its only frame. Raises KadrelError when the source
// ends before the frame, and the decoder's and picture reader's errors.
QImage FrameOfSource(const SourceInfo& Source, int Number);
