#pragma once

// The video library of the module kadrel_video: streams on FFmpeg (Mpeg2Stream), the programs
// of a recording, and DVD titles through libdvdread.

#include "video/video_library.h"

const VideoLibrary& FFmpegVideo();
