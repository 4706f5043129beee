#include "video/ffmpeg_video.h"

#include "video/dvd_title_stream.h"
#include "video/mpeg2_decoder.h"
#include "video/mpeg2_source.h"
#include "video/mpeg2_stream.h"
#include "video/picture_census.h"

#include <QFileInfo>

namespace {

class FFmpegLibrary final : public VideoLibrary {
public:
    std::unique_ptr<VideoStream> NewStream() const override {
        return std::make_unique<Mpeg2Stream>();
    }
    std::vector<TransportProgram> ListTransportPrograms(const QString& FileName) const override {
        return ::ListTransportPrograms(FileName);
    }
    PictureCensus CountPictures(const QString& Path, int Program, bool Dvd,
                                const ProgressHook& Progress) const override {
        const std::unique_ptr<Mpeg2Source> Source =
            Dvd ? OpenDvdTitleSource(Path, Program) : OpenMPEG2Source(Path, Program);
        if (!Source)
            throw EMPEG2Error(
                QStringLiteral("Unable to open video file: %1").arg(QFileInfo(Path).fileName()));
        return ::CountPictures(*Source, Progress);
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
