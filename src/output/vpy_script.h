#pragma once

#include "core/encode_job.h"

#include <QString>

// The VapourSynth script of an encode job: a DGIndex project opened through
// the d2v source plugin, any other video through the FFMS2 source plugin,
// then cropped and resized in one resizer call with the resampler of the
// AviSynth script, and set as the output. Every file name is a Python
// string literal.
//
// The script hands on pictures only, so its opening comment gives the shell
// commands that make the film: vspipe into the ffmpeg tool for the video,
// then, where the job carries sound, subtitles or chapters, the ffmpeg tool
// joining the source's chosen tracks to that video exactly as the ffmpeg
// command maps them. A name in those commands is a shell word; one holding a
// line break goes on over comment lines, so it never runs as Python code.

// The script's text, lines ended by LF, for a script saved as ScriptName (its
// commands name the script and the files beside it by it); it names every
// file by the job's own paths. Raises KadrelError for a source that is no
// video or whose files are not known, a job with a WAV track (the script
// hands on the picture only), without a frame size, or with margins that
// leave no picture, for subtitles in a container that holds none, and for a
// name no literal can carry.
QString VpyScriptText(const EncodeJob& Job, const QString& ScriptName);
