#pragma once

#include "bitrate/bitrate.h"

class CommandArguments;

// The bitrate calculator's inputs from --duration, --size, --audio and --fps,
// with the AVI overhead options of the settings file (read, never written).
// With Defaults, what is not given takes the main window's first values
// (1:30:00, 700 MB, 128 kbit/s, 25 frames/s); without, the running time, the
// size and the frame rate must be given. Raises UsageError.
BitrateInput BitrateArguments(const CommandArguments& Args, bool Defaults);

// The container and codecs of --container, --codec and --audio-codec. What is not given is AVI with
// MPEG-4 Part 2 and MP3, or for HandBrake, which writes no AVI, Matroska with H.264 and AAC. Raises
// UsageError for an unknown name and KadrelError for a container that
// cannot hold the codecs.
EncodeTarget TargetArguments(const CommandArguments& Args, bool HandBrake);

// The audio bitrate of --audio: a whole number of kbit/s, 128 when not given.
int AudioArgument(const CommandArguments& Args);

// The OpenDML notice, which the main window shows in a box, on standard
// error; the computation goes on.
void PrintNotice(const QString& Notice);
