// The one export of the module kadrel_video (VideoEntryName in video_library.h).
#include "video/ffmpeg_video.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const VideoLibrary* KadrelVideoLibrary() {
    return &FFmpegVideo();
}
