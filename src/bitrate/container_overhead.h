#pragma once

#include "core/bitrate_input.h"

#include <cstdint>

// The bytes a Matroska or MP4 file adds around its video and audio packets,
// as the ffmpeg tool's muxers (which HandBrake uses too) write them, in kB.
// Not for AVI, whose index the calculator counts by its own options.
std::int64_t ContainerOverheadKB(const BitrateInput& In);
