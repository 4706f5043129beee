#pragma once

#include "core/source_info.h"

class CommandArguments;

// The source a command works on: its FILE argument opened as the file's
// content says, on the title or program --title names. Raises UsageError for
// a --title that is no number, and KadrelError for a file that cannot be
// opened or a title the source does not have.
SourceInfo OpenSourceArgument(const CommandArguments& Args);
