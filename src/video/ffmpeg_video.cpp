#include "video/ffmpeg_video.h"

#include "video/dvd_title_stream.h"
#include "video/mpeg2_source.h"
#include "video/mpeg2_stream.h"

namespace {

class FFmpegLibrary final : public VideoLibrary {
public:
    std::unique_ptr<VideoStream> NewStream() const override {
        return std::make_unique<Mpeg2Stream>();
    }
    std::vector<TransportProgram> ListTransportPrograms(const QString& FileName) const override {
        return ::ListTransportPrograms(FileName);
    }
    SourceInfo ReadDvdSource(const QString& Path, int Title, const ProgressHook& Progress,
                             QStringList* LeftOut) const override {
        return ::ReadDvdSource(Path, Title, Progress, LeftOut);
    }
    void WriteDvdTitle(
        const QString& Path, int Title,
        const std::function<bool(const uint8_t* Data, int64_t Size)>& Write) const override {
        WriteDvdTitleStream(Path, Title, Write);
    }
};

} // namespace

const VideoLibrary& FFmpegVideo() {
    static const FFmpegLibrary Library;
    return Library;
}
