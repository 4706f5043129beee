#include "cli/source_argument.h"

#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/terminal_progress.h"
#include "core/errors.h"
#include "source/input_kind.h"
#include "source/picture_file.h"
#include "source/source_probe.h"
#include "video/frame_image.h"
#include "video/mpeg2_decoder.h"
#include "video/video_library.h"

#include <QFileInfo>

namespace {

// The program number of a recording's row Row (from 1) of info's table: its programs with
// video, in the order the stream lists them.
int ProgramOfRow(const QString& Path, int Row) {
    const std::vector<TransportProgram> Programs = Video().ListTransportPrograms(Path);
    if (Row > int(Programs.size()))
        throw KadrelError(QStringLiteral("\"%1\" has %2 program(s) with video; there is no "
                                         "title %3 (kadrel info lists them)")
                              .arg(QFileInfo(Path).fileName())
                              .arg(Programs.size())
                              .arg(Row));
    return Programs[size_t(Row - 1)].Number;
}

// What the terminal's progress line says a scan of Kind is doing, as the crop window says it.
QString ScanText(SourceKind Kind) {
    switch (Kind) {
    case SourceKind::Project:
        return QStringLiteral("Scanning the project's video files");
    case SourceKind::DvdTitle:
        return QStringLiteral("Reading the DVD");
    default:
        return QStringLiteral("Finding the video's running time");
    }
}

} // namespace

SourceInfo OpenSourceArgument(const CommandArguments& Args) {
    const QString Title = QStringLiteral("title");
    const QString Program = QStringLiteral("program");
    Args.exclusive(Title, Program);
    // Wrong usage is told before the source is read.
    const bool ByProgram = Args.isSet(Program);
    const int Number =
        ByProgram           ? ParseWholeNumber(Args.value(Program), QStringLiteral("--program"), 1)
        : Args.isSet(Title) ? ParseWholeNumber(Args.value(Title), QStringLiteral("--title"), 1)
                            : 0;
    // Outputs name the source by its full path, wherever they are written.
    const QString Path = QFileInfo(Args.positional(0)).absoluteFilePath();
    const SourceKind Kind = DetectSourceKind(Path);
    if (ByProgram && Kind != SourceKind::TransportStream)
        throw KadrelError(QStringLiteral("--program picks a program of a recording; \"%1\" is "
                                         "none (use --title)")
                              .arg(QFileInfo(Path).fileName()));
    TerminalProgress Progress(ScanText(Kind));
    ProbeHooks Hooks;
    Hooks.Progress = Progress.hook();
    Hooks.Warning = [&Progress](const QString& Text) {
        Progress.clear();
        PrintError(Text);
    };
    try {
        // A disc's titles and a recording's programs alike by the row of info's table.
        const bool ByRow = !ByProgram && Number > 0 && Kind == SourceKind::TransportStream;
        return ProbeSource(Path, Kind, ByRow ? ProgramOfRow(Path, Number) : Number, Hooks);
    } catch (const ECancelled&) {
        throw;
    } catch (...) {
        // Ctrl+C also reaches a disc reader's own process, whose end then
        // reads as a damaged disc: the user's stop is what happened.
        if (Progress.interrupted())
            throw ECancelled();
        throw;
    }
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
