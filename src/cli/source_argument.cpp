#include "cli/source_argument.h"

#include "cli/arguments.h"
#include "cli/output.h"
#include "core/errors.h"
#include "video/frame_image.h"
#include "source/input_kind.h"
#include "video/mpeg2_decoder.h"
#include "source/picture_file.h"
#include "source/source_probe.h"

#include <QFileInfo>


SourceInfo OpenSourceArgument(const CommandArguments& Args) {
    const QString Title = QStringLiteral("title");
    const int Number =
        Args.isSet(Title) ? ParseWholeNumber(Args.value(Title), QStringLiteral("--title"), 1) : 0;
    // Outputs name the source by its full path, wherever they are written.
    const QString Path = QFileInfo(Args.positional(0)).absoluteFilePath();
    ProbeHooks Hooks;
    Hooks.Warning = PrintError;
    return ProbeSource(Path, SourceKind::None, Number, Hooks);
}

QImage FrameOfSource(const SourceInfo& Source, int Number) {
    const auto PastEnd = [&] {
        return KadrelError(QStringLiteral("\"%1\" ends before frame %2")
                               .arg(QFileInfo(Source.Path).fileName())
                               .arg(Number));
    };
    if (Source.Kind == SourceKind::Picture) {
        if (Number != 1)
            throw PastEnd();
        return LoadScreenshotFile(Source.Path);
    }
    TMPEG2Decoder Decoder;
    Decoder.Open(Source);
    Decoder.SetPixelFormat(1);
    Decoder.Seek(0);
    Decoder.Skip(Number - 1);
    const uint8_t* Frame = Decoder.GetFrame();
    if (!Frame)
        throw PastEnd();
    return DecodedFrameImage(Frame, Decoder.FrameInfo.Width, Decoder.FrameInfo.Height);
}
