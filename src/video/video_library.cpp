#include "video/video_library.h"

#include "core/app_paths.h"
#include "video/mpeg2_decoder.h"

#include <QFileInfo>
#include <QLibrary>

namespace {

// Constant-initialised, so a linked-in library handed over before main() stays.
const VideoLibrary* Loaded = nullptr;

EMPEG2Error CannotLoad(const QString& Path, const QString& Reason) {
    return EMPEG2Error(QStringLiteral("The video module %1 cannot be loaded, so no video can be "
                                      "opened:\r%2")
                           .arg(Path, Reason));
}

} // namespace

const VideoLibrary& LoadVideoModule(const QString& Path) {
    // QLibrary would try other names for a missing file and report the last one.
    if (!QFileInfo::exists(Path))
        throw CannotLoad(Path, QStringLiteral("The file does not exist."));
    // Never unloaded: the streams it makes live until the program ends.
    QLibrary Module(Path);
    if (!Module.load())
        throw CannotLoad(Path, Module.errorString());
    const auto Entry = reinterpret_cast<VideoEntry>(Module.resolve(VideoEntryName));
    if (!Entry)
        throw CannotLoad(Path, QStringLiteral("It has no entry %1: it is no Kadrel video module.")
                                   .arg(QLatin1String(VideoEntryName)));
    return *Entry();
}

const VideoLibrary& Video() {
    if (!Loaded)
        Loaded = &LoadVideoModule(VideoModulePath());
    return *Loaded;
}

void UseLinkedVideo(const VideoLibrary& Linked) {
    Loaded = &Linked;
}
