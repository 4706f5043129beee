#pragma once

#include "cli/arguments.h"
#include "core/encode_job.h"

// The source's tracks an encode takes, as --audio-track and --subtitle name them, each
// audio track passed through where --audio-codec is copy.

// Their usage, for the commands that take them.
extern const OptionUsage AudioTrackOption, SubtitleOption;

// Fills the job's chosen tracks from the arguments (Job.Source open, Job.Target chosen): without
// --audio-track, the first audio track in the user's language (LANG), else the first; no
// subtitles without --subtitle. Raises KadrelError for a track the source has not.
void ApplyTrackArguments(const CommandArguments& Args, EncodeJob& Job);

// The audio kbit/s the target size keeps for the job's sound: the chosen tracks' share
// (copied ones at their own bitrate, encoded ones at Bitrate.AudioKbps each), or
// Bitrate.AudioKbps where the source lists no tracks.
int ChosenAudioShare(const EncodeJob& Job);
