#include "cli/arguments.h"
#include "cli/commands.h"
#include "core/errors.h"
#include "video/video_library.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

// kadrel stream: a DVD title's cells as one MPEG program stream on standard output, which the
// written ffmpeg commands and VapourSynth scripts read so that they encode the title and
// nothing else.

void RunStream(const CommandArguments& Args) {
    const QString Title = QStringLiteral("title");
    const int Number =
        Args.isSet(Title) ? ParseWholeNumber(Args.value(Title), QStringLiteral("--title"), 1) : 0;
    if (isatty(fileno(stdout)))
        throw UsageError(QStringLiteral("The stream is MPEG data: pipe it to a program or "
                                        "redirect it to a file"));
    const QString Path = QFileInfo(Args.positional(0)).absoluteFilePath();
    Video().WriteDvdTitle(Path, Number, [](const uint8_t* Data, int64_t Size) {
        if (std::fwrite(Data, 1, size_t(Size), stdout) != size_t(Size))
            throw KadrelError(QStringLiteral("Standard output took only part of the stream"));
        return true;
    });
    if (std::fflush(stdout) != 0)
        throw KadrelError(QStringLiteral("Standard output took only part of the stream"));
}
