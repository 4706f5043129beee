#pragma once

#include "bitrate/bitrate.h"

class CommandArguments;

// The bitrate calculator's inputs from --duration, --size, --audio and --fps,
// with the AVI overhead options of the settings file (read, never written).
// With Defaults, what is not given takes the main window's first values
// (1:30:00, 700 MB, 128 kbit/s, 25 frames/s); without, the running time, the
// size and the frame rate must be given. Raises UsageError.
BitrateInput BitrateArguments(const CommandArguments& Args, bool Defaults);

// The audio bitrate of --audio: a whole number of kbit/s, 128 when not given.
int AudioArgument(const CommandArguments& Args);

// The OpenDML notice, which the main window shows in a box, on standard
// error; the computation goes on.
void PrintNotice(const QString& Notice);
