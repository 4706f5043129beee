/*
 * Answers kadrel size. From an aspect ratio, two power-of-two multipliers and the width limits
 * saved in the main settings, it builds the candidate frame sizes. It then either looks up the
 * height for a given --width or lets Autosize pick the row whose bits per pixel suit the bitrate
 * input. The chosen size's aspect error, and for Autosize its bits per pixel, are printed as
 * aligned facts or as one JSON object.
 */
#include "cli/arguments.h"
#include "cli/bitrate_arguments.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/errors.h"
#include "core/settings.h"
#include "framesize/aspect.h"
#include "framesize/autosize.h"
#include "framesize/candidates.h"

#include <QRegularExpression>

// kadrel size: the frame size the main window's frame-size group gives for a
// ratio and two multipliers, keeping a width or chosen by Autosize.

namespace {

// The ratio as the two aspect edits hold it: "16:9" is 16 over 9, "2.35" is
// 2.35 over 1.
struct AspectTexts {
    // Kept as the text the user gave, since AspectRatioOf takes texts and the printed ratio echoes
    // them.
    QString X, Y;
};

AspectTexts ParseAspect(const QString& Text) {
    static const QRegularExpression Pair(QStringLiteral("^([^:/xX]+)[:/xX]([^:/xX]+)$"));
    const QRegularExpressionMatch Match = Pair.match(Text);
    // A text without a separator is taken over 1, so "2.35" gives X "2.35" and Y "1", while "4/3"
    // or "4x3" split like "4:3".
    const AspectTexts Aspect = Match.hasMatch() ? AspectTexts{Match.captured(1), Match.captured(2)}
                                                : AspectTexts{Text, QStringLiteral("1")};
    try {
        ParsePositiveNumber(Aspect.X, QStringLiteral("--aspect"));
        ParsePositiveNumber(Aspect.Y, QStringLiteral("--aspect"));
    } catch (const UsageError&) {
        throw UsageError(QStringLiteral("--aspect \"%1\" is not a ratio such as 16:9, 4:3 or 2.35")
                             .arg(Text.left(40)));
    }
    return Aspect;
}

// The two multipliers as the main window's lists offer them.
QSize ParseMultipliers(const QString& Text) {
    const QSize Multipliers = ParseSize(Text, QStringLiteral("--multipliers"));
    for (const int Value : {Multipliers.width(), Multipliers.height()})
        if (Value > 32 || (Value & (Value - 1)) != 0)
            throw UsageError(
                QStringLiteral("--multipliers \"%1\": each must be 1, 2, 4, 8, 16 or 32")
                    .arg(Text));
    return Multipliers;
}

// The aspect error's lamp, as the main window lights it.
QString ErrorLamp(double Error) {
    return LampName(Lamp(ErrorLevel(Error)));
}

} // namespace

void RunSize(const CommandArguments& Args) {
    const AspectTexts Aspect = ParseAspect(Args.required(QStringLiteral("aspect")));
    const QString MultipliersOption = QStringLiteral("multipliers");
    const QSize Multipliers = Args.isSet(MultipliersOption)
                                  ? ParseMultipliers(Args.value(MultipliersOption))
                                  : QSize(16, 16);
    const QString WidthOption = QStringLiteral("width");
    const int Width = Args.isSet(WidthOption)
                          ? ParseWholeNumber(Args.value(WidthOption), QStringLiteral("--width"), 1)
                          : 0;
    // Read before the branch, so the bitrate options are parsed even when --width leaves them
    // unused.
    const BitrateInput In = BitrateArguments(Args, true);

    const double Ratio = AspectRatioOf(Aspect.X, Aspect.Y);
    const MainSettings Settings = LoadMainSettings();
    const std::vector<Candidate> Rows = BuildCandidates(
        Ratio, {Settings.MinWidth, Settings.MaxWidth, Multipliers.width(), Multipliers.height()},
        true);
    int X = Width;
    int Y = NoValue;
    double Bpp = NoValue;
    if (Width > 0) {
        Y = HeightForWidth(Rows, Width);
        // NoValue means no candidate row has exactly this width.
        if (Y == NoValue)
            throw KadrelError(QStringLiteral("No frame size is %1 pixels wide: the widths run from "
                                             "%2 to %3 in steps of %4")
                                  .arg(Width)
                                  .arg(Settings.MinWidth)
                                  .arg(Settings.MaxWidth)
                                  .arg(Multipliers.width()));
    } else {
        // The main window works the video size out again for every row; it
        // is the same for each, so once does.
        const std::int64_t VideoKB = GetVideoSizeKB(In, PrintNotice);
        const auto BitsPerPixel = [&](int W, int H) {
            return GetBitsPerPixel(VideoKB, In.Seconds, In.FrameRate, W, H);
        };
        // Tried with true first, and only when that finds no row (a negative index) is it tried
        // again with false; failing both is an error.
        int Row = AutoPickRow(Rows, true, {}, BitsPerPixel);
        if (Row < 0)
            Row = AutoPickRow(Rows, false, {}, BitsPerPixel);
        if (Row < 0)
            throw KadrelError(AutosizeFailure);
        X = Rows[size_t(Row)].X;
        Y = Rows[size_t(Row)].Y;
        Bpp = BitsPerPixel(X, Y);
    }
    // May be NoValue, which the outputs below show as JSON null, or as FormatAspectError's text
    // without a lamp.
    const double Error = AspectError(Ratio, X, Y);

    if (Args.isSet(QStringLiteral("json"))) {
        QJsonObject Object{
            {QStringLiteral("aspect_ratio"), Ratio},
            {QStringLiteral("width"), X},
            {QStringLiteral("height"), Y},
            {QStringLiteral("aspect_error"), Error == NoValue ? QJsonValue() : QJsonValue(Error)},
            {QStringLiteral("aspect_error_lamp"),
             Error == NoValue ? QJsonValue() : ErrorLamp(Error)}};
        // Bits per pixel is worked out only on the Autosize path, so it is left out when --width
        // chose the size.
        if (Width == 0)
            Object.insert(QStringLiteral("bits_per_pixel"), Bpp);
        PrintJson(Object);
        return;
    }
    QList<Fact> Facts{
        {QStringLiteral("Aspect ratio"),
         QStringLiteral("%1 : %2 (%3)").arg(Aspect.X, Aspect.Y, FloatToText(Ratio, 3))},
        {QStringLiteral("Multipliers"),
         QStringLiteral("%1 x %2").arg(Multipliers.width()).arg(Multipliers.height())},
        {QStringLiteral("Frame size"), QStringLiteral("%1 x %2 pixels").arg(X).arg(Y)},
        {QStringLiteral("Aspect error"),
         Error == NoValue
             ? FormatAspectError(Error)
             : QStringLiteral("%1 (%2)").arg(FormatAspectError(Error), ErrorLamp(Error))}};
    if (Width == 0)
        Facts.append({QStringLiteral("Bits per pixel"), BppText(Bpp)});
    PrintOut(AlignedFacts(Facts));
}
