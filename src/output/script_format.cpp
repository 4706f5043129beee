/*
 * Gives each script format its names, file naming, notice, fit to a source and writer.
 * ScriptFormats builds one static table, and FormatInfo picks an entry by the enum's numeric
 * value, so the table's order must follow the enum's. FormatOfKey finds an entry by its
 * command-line key. ScriptFileName, SavedNotice and FormatFits work from the table or the format
 * alone. ScriptText and PlanOf hand the job to the chosen format's writer.
 */
#include "output/script_format.h"

#include "core/errors.h"
#include "output/avs_script.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "output/quoting.h"
#include "output/script_files.h"

#include "output/vpy_script.h"
#include <QDir>

const QList<ScriptFormatInfo>& ScriptFormats() {
    // Built on every call but read only on the first, when the static table is filled.
    const QString Shell = QStringLiteral("Shell scripts (*.sh)");
    // Entries follow the enum's order, because FormatInfo indexes by the enum value; the two
    // script formats leave Tag empty.
    static const QList<ScriptFormatInfo> Formats{
        {ScriptFormat::AviSynth, QStringLiteral("avs"), QStringLiteral("AviSynth script (.avs)"),
         QStringLiteral("Save AVS script"), QStringLiteral("avs"),
         QStringLiteral("AviSynth scripts (*.avs)"), false, true},
        {ScriptFormat::VapourSynth, QStringLiteral("vpy"),
         QStringLiteral("VapourSynth script (.vpy)"), QStringLiteral("Save VapourSynth script"),
         QStringLiteral("vpy"), QStringLiteral("VapourSynth scripts (*.vpy)"), false, false},
        {ScriptFormat::Ffmpeg, QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg command (.sh)"),
         QStringLiteral("Save ffmpeg command"), QStringLiteral("sh"), Shell, true, true,
         QStringLiteral("ffmpeg")},
        {ScriptFormat::HandBrake, QStringLiteral("handbrake"),
         QStringLiteral("HandBrake command (.sh)"), QStringLiteral("Save HandBrake command"),
         QStringLiteral("sh"), Shell, true, false, QStringLiteral("handbrake")},
    };
    return Formats;
}

const ScriptFormatInfo& FormatInfo(ScriptFormat Format) {
    // Ffmpeg has the value 2, so it gets the third entry.
    return ScriptFormats()[int(Format)];
}

bool FormatOfKey(const QString& Key, ScriptFormat& Format) {
    for (const ScriptFormatInfo& Info : ScriptFormats())
        if (Info.Key == Key) {
            Format = Info.Format;
            return true;
        }
    return false;
}

QString ScriptFileName(const QString& Name, ScriptFormat Format) {
    const ScriptFormatInfo& Info = FormatInfo(Format);
    // Only a tagged format keeps a name that already ends in its extension: for Ffmpeg "film.sh"
    // stays as it is, while "film.mkv" gives "film.ffmpeg.sh". An untagged format always replaces
    // the extension, so "film.txt" gives "film.avs".
    if (!Info.Tag.isEmpty() &&
        Name.endsWith(QLatin1Char('.') + Info.Extension, Qt::CaseInsensitive))
        return Name;
    return ReplaceExtension(Name, Info.Suffix());
}

QString SavedNotice(ScriptFormat Format, const QString& Path) {
    const QString Shown = QDir::toNativeSeparators(Path);
    // The path as one quoted shell word, for the commands the notice shows.
    const QString Word = ShellWord(ArgumentPath(Path));
    switch (Format) {
    case ScriptFormat::AviSynth:
        return QStringLiteral("The AviSynth script is saved as\n%1\n\nOpen it in a program that "
                              "reads AviSynth scripts, an encoder or a player.")
            .arg(Shown);
    case ScriptFormat::VapourSynth:
        return QStringLiteral("The VapourSynth script is saved as\n%1\n\nHand its frames to an "
                              "encoder through vspipe, for example:\nvspipe -c y4m %2 - | "
                              "ffmpeg -i - film.mkv\n\nThe script carries the picture only: its "
                              "opening comment gives the commands that encode the film and "
                              "join the source's sound, subtitles and chapters to it.")
            .arg(Shown, Word);
    case ScriptFormat::Ffmpeg:
    case ScriptFormat::HandBrake:
        break;
    }
    // Only the two command formats get this far.
    const bool Ffmpeg = Format == ScriptFormat::Ffmpeg;
    // For Ffmpeg, "film.ffmpeg.sh" gives "film.avi"; for HandBrake, "film.handbrake.sh" gives
    // "film.mkv".
    const QString Video = VideoBeside(Path, FormatInfo(Format).Tag,
                                      Ffmpeg ? QStringLiteral("avi") : QStringLiteral("mkv"));
    return QStringLiteral("The %1 command is saved as\n%2\n\nTo encode, run it in a terminal:\n"
                          "sh %3\n\nIt writes %4 (and stops rather than replace a file of that "
                          "name).")
        .arg(Ffmpeg ? QStringLiteral("ffmpeg") : QStringLiteral("HandBrake"), Shown, Word,
             QDir::toNativeSeparators(Video));
}

bool FormatFits(ScriptFormat Format, SourceKind Kind) {
    // AviSynth opens only a DGIndex project; every other format opens any source that IsVideo
    // accepts.
    return Format == ScriptFormat::AviSynth ? Kind == SourceKind::Project : IsVideo(Kind);
}

QString ScriptText(ScriptFormat Format, const EncodeJob& Job, const QString& ScriptName) {
    switch (Format) {
    case ScriptFormat::AviSynth:
        return AvsScriptText(Job, ScriptName);
    case ScriptFormat::VapourSynth:
        return VpyScriptText(Job, ScriptName);
    case ScriptFormat::Ffmpeg:
        return FfmpegCommandText(Job, ScriptName);
    case ScriptFormat::HandBrake:
        // HandBrake and any value outside the enum both reach the return after the switch.
        break;
    }
    return HandBrakeCommandText(Job, ScriptName);
}

EncodePlan PlanOf(ScriptFormat Format, const EncodeJob& Job) {
    switch (Format) {
    case ScriptFormat::Ffmpeg:
        return FfmpegPlan(Job);
    case ScriptFormat::HandBrake:
        return HandBrakePlan(Job);
    case ScriptFormat::AviSynth:
    case ScriptFormat::VapourSynth:
        break;
    }
    // Reached for both script formats and for any value outside the enum.
    throw KadrelError(QStringLiteral("Only the ffmpeg and HandBrake commands can be run from "
                                     "Kadrel; the %1 is read by its own program")
                          .arg(FormatInfo(Format).Title));
}
