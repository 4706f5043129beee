#pragma once

#include "core/encode_job.h"
#include "output/encode_plan.h"

#include <QString>

// The HandBrake command of an encode job, as a POSIX shell script for HandBrake's
// command-line program: the crop, the frame size with square pixels, the
// source's frame rate held constant and the computed average video bitrate
// in two passes (H.264), with MP3 audio at the chosen bitrate, in a
// Matroska file. HandBrake reads one file or a disc: a project's several
// files are first joined into a file of the plan's work folder.

// The script's text. The video lands beside ScriptName under its name with
// ".mkv" in place of its extension. Raises KadrelError for a source that is
// no video or whose files are not known, a job without a frame size or video
// bitrate, a WAV track (HandBrake takes no separate sound file), an odd width
// or height (HandBrake would round it), margins that leave no picture, and a
// name no shell word can carry.
QString HandBrakeCommandText(const EncodeJob& Job, const QString& ScriptName);

// The programs of that encode, the video written to the plan's output.
// Raises KadrelError as HandBrakeCommandText does.
EncodePlan HandBrakePlan(const EncodeJob& Job);

// A frame rate as HandBrake's -r option takes it: three decimals at most,
// so the NTSC rates come out as HandBrake's own names ("23.976", "29.97",
// "59.94"), which it reads as the exact fractions of 1001.
QString HandBrakeRate(const Fraction& Rate);
