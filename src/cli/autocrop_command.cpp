#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/source_argument.h"
#include "core/crop_margins.h"
#include "core/errors.h"
#include "crop/autocrop.h"
#include "crop/film_autocrop.h"
#include "video/mpeg2_decoder.h"

#include <QJsonArray>

// kadrel autocrop: the crop margins the bars around the picture call for,
// from one frame as the crop window's Autocrop finds them, or from frames
// spread over the whole film.

namespace {

struct Proposal {
    CropMargins Margins;
    QList<std::int64_t> Frames;      // the frames the margins rest on
    QList<std::int64_t> Disagreeing; // of those, the ones whose bars differ from the margins
    QString Report;                  // what a whole-film proposal rests on, frame by frame
};

// The crop window's Autocrop on one frame: the top and bottom bars.
Proposal OneFrame(const SourceInfo& Source, int Number) {
    const AutoCropMargins Found = AutoCrop(FrameOfSource(Source, Number));
    Proposal Result;
    Result.Margins.Y1 = Found.Top;
    Result.Margins.Y2 = Found.Bottom;
    Result.Frames = {Number};
    return Result;
}

// Autocrop over the whole film, on all four sides: Count frames, or the
// unit's own choice when 0.
Proposal WholeFilm(const SourceInfo& Source, int Count) {
    // As in the crop window, where "Autocrop film" needs a video.
    if (!IsVideo(Source.Kind))
        throw KadrelError(QStringLiteral("Autocrop over the whole film needs a video: give "
                                         "--frame 1 to look at the picture"));
    TMPEG2Decoder Decoder;
    Decoder.Open(Source);
    FilmCropOptions Options;
    if (Count > 0)
        Options.Frames = Count;
    const std::optional<FilmCrop> Found =
        FilmAutoCrop(DecoderFrameCount(Decoder), DecoderFrameReader(Decoder), Options);
    Proposal Result;
    Result.Margins = Found->Margins;
    for (const FilmCropFrame& Frame : Found->Frames)
        if (Frame.Use == FilmFrameUse::Used)
            Result.Frames << Frame.Number;
    for (const std::int64_t Number : Found->DisagreeingFrames())
        Result.Disagreeing << Number;
    Result.Report = FilmCropReport(*Found);
    return Result;
}

void Print(const Proposal& Result, const SourceInfo& Source, bool Json) {
    const CropMargins& M = Result.Margins;
    if (Json) {
        const auto Numbers = [](const QList<std::int64_t>& List) {
            QJsonArray Array;
            for (const std::int64_t Number : List)
                Array.append(qint64(Number));
            return Array;
        };
        PrintJson({{QStringLiteral("left"), M.X1},
                   {QStringLiteral("top"), M.Y1},
                   {QStringLiteral("right"), M.X2},
                   {QStringLiteral("bottom"), M.Y2},
                   {QStringLiteral("frames"), Numbers(Result.Frames)},
                   {QStringLiteral("disagreeing"), Numbers(Result.Disagreeing)}});
        return;
    }
    const auto Pixels = [](int Value) { return QStringLiteral("%1 pixels").arg(Value, 4); };
    QList<Fact> Facts{{QStringLiteral("Left"), Pixels(M.X1)},
                      {QStringLiteral("Top"), Pixels(M.Y1)},
                      {QStringLiteral("Right"), Pixels(M.X2)},
                      {QStringLiteral("Bottom"), Pixels(M.Y2)},
                      {QStringLiteral("Picture left"), QStringLiteral("%1 x %2 pixels")
                                                           .arg(Source.Width - M.X1 - M.X2)
                                                           .arg(Source.Height - M.Y1 - M.Y2)}};
    // A whole-film proposal says frame by frame what it rests on, as the
    // crop window's message does.
    if (!Result.Report.isEmpty()) {
        PrintOut(AlignedFacts(Facts) + QLatin1Char('\n') + Result.Report + QLatin1Char('\n'));
        return;
    }
    Facts.append({QStringLiteral("Frames"), QString::number(Result.Frames.value(0))});
    PrintOut(AlignedFacts(Facts));
}

} // namespace

void RunAutocrop(const CommandArguments& Args) {
    const QString Frame = QStringLiteral("frame");
    const QString Frames = QStringLiteral("frames");
    Args.exclusive(Frame, Frames);
    const int Number =
        Args.isSet(Frame) ? ParseWholeNumber(Args.value(Frame), QStringLiteral("--frame"), 1) : 0;
    const int Count = Args.isSet(Frames)
                          ? ParseWholeNumber(Args.value(Frames), QStringLiteral("--frames"), 1)
                          : 0;
    const SourceInfo Source = OpenSourceArgument(Args);
    const Proposal Result = Number > 0 ? OneFrame(Source, Number) : WholeFilm(Source, Count);
    Print(Result, Source, Args.isSet(QStringLiteral("json")));
}
