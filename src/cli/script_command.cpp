#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/job_arguments.h"
#include "cli/output.h"
#include "core/errors.h"
#include "output/script_files.h"
#include "output/script_format.h"

#include <QFileInfo>

// kadrel script: what the script window writes for the same job.

namespace {

// The format --format names, one of the script window's.
ScriptFormat FormatOf(const QString& Key) {
    QStringList Keys;
    for (const ScriptFormatInfo& Info : ScriptFormats())
        Keys << Info.Key;
    ScriptFormat Format = ScriptFormat::AviSynth;
    FormatOfKey(ParseChoice(Key, QStringLiteral("--format"), Keys), Format);
    return Format;
}

// Where the writer is told the script lies, as the script window tells it:
// an AviSynth script that goes into the project's own folder by its bare
// name (so it names the project by its bare name too), every other script
// by its full path, so it runs from anywhere. A script for standard output
// is taken to lie in the current folder.
QString ScriptNameFor(const QString& Output, const SourceInfo& Source,
                      const ScriptFormatInfo& Format) {
    const QFileInfo Script(
        Output.isEmpty() ? SourceName(Source) + QLatin1Char('.') + Format.Suffix() : Output);
    if (Format.Format == ScriptFormat::AviSynth && !Output.isEmpty() &&
        Script.absolutePath() == QFileInfo(Source.Path).absolutePath())
        return Script.fileName();
    return Script.absoluteFilePath();
}

} // namespace

void RunScript(const CommandArguments& Args) {
    const ScriptFormatInfo& Format = FormatInfo(FormatOf(Args.required(QStringLiteral("format"))));
    // The shell commands encode, so they need the bitrate or what it comes from.
    if (Format.Executable && !Args.isSet(QStringLiteral("bitrate")) &&
        !Args.isSet(QStringLiteral("size")))
        throw UsageError(QStringLiteral("--format %1 needs --bitrate or --size").arg(Format.Key));
    // "-o -" is standard output, as for other tools.
    QString Output = Args.value(QStringLiteral("output"));
    if (Output == QLatin1String("-"))
        Output.clear();

    EncodeJob Job = JobArguments(Args, Format.Format == ScriptFormat::HandBrake);
    // The AviSynth script names a WAV of the project's folder by its bare
    // name, as the script window's list does.
    if (!Job.Wav.isEmpty() && Format.Format == ScriptFormat::AviSynth &&
        QFileInfo(Job.Wav).absolutePath() == QFileInfo(Job.Source.Path).absolutePath())
        Job.Wav = QFileInfo(Job.Wav).fileName();
    if (!FormatFits(Format.Format, Job.Source.Kind))
        throw KadrelError(QStringLiteral("An AviSynth script applies to DGIndex projects only"));
    const QString Text = ScriptText(Format.Format, Job, ScriptNameFor(Output, Job.Source, Format));
    if (Output.isEmpty())
        PrintOut(Text);
    else
        WriteScript(Output, Text, Format.Executable);
}
