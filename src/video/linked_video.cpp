// Linked into the tests, fuzz targets and benchmarks that decode video: they carry the video
// code themselves, so their decoders use it without loading the module.
#include "video/ffmpeg_video.h"

namespace {

[[maybe_unused]] const bool Linked = (UseLinkedVideo(FFmpegVideo()), true);

} // namespace
