#pragma once

// The whole-file scan: every video packet of a source read in order and the picture headers in
// it counted, without decoding a picture. It reads the file once at the speed of the disc.

#include "core/progress.h"
#include "video/video_library.h"

class Mpeg2Source;

// The census of Source from its first byte to its end; Source is read to the end.
PictureCensus CountPictures(Mpeg2Source& Source, const ProgressHook& Progress = {});
