#pragma once

#include "core/encode_job.h"

class CommandArguments;

// The encode job of the options kadrel script and kadrel encode share: the
// source FILE (--title, --program), --crop, --frame-size, --resizer, --scan,
// --bitrate or --size (worked out for the source's running time as the main
// window does), --audio, --wav, the tracks and the target (--container,
// --codec, --audio-codec, --anamorphic; HandBrake's defaults where HandBrake
// encodes). Raises UsageError for wrong usage and
// KadrelError for a source that cannot be opened.
EncodeJob JobArguments(const CommandArguments& Args, bool HandBrake);
