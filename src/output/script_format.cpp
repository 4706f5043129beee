#include "output/script_format.h"

#include "output/avs_script.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "output/vpy_script.h"

const QList<ScriptFormatInfo>& ScriptFormats() {
    const QString Shell = QStringLiteral("Shell scripts (*.sh)");
    static const QList<ScriptFormatInfo> Formats{
        {ScriptFormat::AviSynth, QStringLiteral("avs"), QStringLiteral("AviSynth script (.avs)"),
         QStringLiteral("Save AVS script"), QStringLiteral("avs"),
         QStringLiteral("AviSynth scripts (*.avs)"), false, true},
        {ScriptFormat::VapourSynth, QStringLiteral("vpy"),
         QStringLiteral("VapourSynth script (.vpy)"), QStringLiteral("Save VapourSynth script"),
         QStringLiteral("vpy"), QStringLiteral("VapourSynth scripts (*.vpy)"), false, false},
        {ScriptFormat::Ffmpeg, QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg command (.sh)"),
         QStringLiteral("Save ffmpeg command"), QStringLiteral("sh"), Shell, true, true},
        {ScriptFormat::HandBrake, QStringLiteral("handbrake"),
         QStringLiteral("HandBrake command (.sh)"), QStringLiteral("Save HandBrake command"),
         QStringLiteral("sh"), Shell, true, false},
    };
    return Formats;
}

const ScriptFormatInfo& FormatInfo(ScriptFormat Format) {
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

bool FormatFits(ScriptFormat Format, SourceKind Kind) {
    return Format == ScriptFormat::AviSynth ? Kind == SourceKind::Project : IsVideo(Kind);
}

QString ScriptText(ScriptFormat Format, const EncodeJob& Job, const QString& ScriptName) {
    switch (Format) {
    case ScriptFormat::AviSynth:
        return AvsScriptText(Job, ScriptName);
    case ScriptFormat::VapourSynth:
        return VpyScriptText(Job);
    case ScriptFormat::Ffmpeg:
        return FfmpegCommandText(Job, ScriptName);
    case ScriptFormat::HandBrake:
        break;
    }
    return HandBrakeCommandText(Job, ScriptName);
}
