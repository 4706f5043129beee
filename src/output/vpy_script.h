#pragma once

#include "core/encode_job.h"

#include <QString>

// The VapourSynth script of an encode job: a DGIndex project opened through
// the d2v source plugin, any other video through the FFMS2 source plugin,
// then cropped and resized in one resizer call with the resampler of the
// AviSynth script, and set as the output. Every file name is a Python
// string literal.

// The script's text, lines ended by LF; it names every file by the job's own
// paths. Raises KadrelError for a source that is no video or whose files are
// not known, a job with a WAV track (the script hands on the picture only),
// without a frame size, or with margins that leave no picture, and for a
// name no literal can carry.
QString VpyScriptText(const EncodeJob& Job);
