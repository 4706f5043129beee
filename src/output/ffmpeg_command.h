#pragma once

#include "core/encode_job.h"
#include "output/encode_plan.h"

#include <QString>

// The ffmpeg command of an encode job, as a POSIX shell script: the source read (a
// project's or title's files one after the other), cropped and resized with
// the resampler of the AviSynth script, square pixels at the chosen size and
// the source's frame rate, encoded in two passes to MPEG-4 Part 2 video at
// the computed bitrate, with MP3 audio at the chosen bitrate, into the AVI
// file the bitrate calculator's overhead model describes. A WAV track
// replaces the source's audio.

// The script's text. The video lands beside ScriptName under its name with
// ".avi" in place of its extension. Raises KadrelError for a source that is
// no video or whose files are not known, a job without a frame size or video
// bitrate, a WAV track without an audio bitrate, margins that leave no
// picture, and a name no shell word can carry.
QString FfmpegCommandText(const EncodeJob& Job, const QString& ScriptName);

// The programs of that encode, the video written to the plan's output.
// Raises KadrelError as FfmpegCommandText does.
EncodePlan FfmpegPlan(const EncodeJob& Job);
