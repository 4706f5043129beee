/*
 * Builds the text of an AviSynth script from an EncodeJob. AvsScriptText first refuses any source
 * that is not a project. It then names the project and any WAV track as seen from where the script
 * will lie, using SourceReference and WavReference, and ends with the single resizer line from
 * ResizeLine. The path helpers look only for "/": a script name without one is taken to lie in the
 * project's folder.
 */
#include "output/avs_script.h"

#include "core/errors.h"
#include "output/job_parts.h"

namespace {

const QChar Slash = QLatin1Char('/');

// The default is Lanczos4Resize. Bicubic adds b = c = 0.33 as extra arguments, and Bilinear takes
// none. CheckFrameSize runs before any text is formatted, so a job it refuses raises instead of
// producing a resizer line.
QString ResizeLine(const EncodeJob& Job) {
    QString Name = QStringLiteral("Lanczos4Resize");
    QString Extra;
    if (Job.Size.Resize == Resizer::Bicubic) {
        Name = QStringLiteral("BicubicResize");
        Extra = QStringLiteral(", 0.33, 0.33");
    } else if (Job.Size.Resize == Resizer::Bilinear) {
        Name = QStringLiteral("BilinearResize");
    }
    CheckFrameSize(Job);
    // For example, Bicubic at 640x480 gives "BicubicResize(640, 480, 0.33, 0.33", then whatever
    // CropText formats from its four margins, then ")".
    return QStringLiteral("%1(%2, %3%4%5)")
        .arg(Name, QString::number(Job.Size.Width), QString::number(Job.Size.Height), Extra,
             CropText(Job, QStringLiteral(", %1, %2, %3, %4")));
}

} // namespace

QString ScriptFileName(const QString& AvsName) {
    return ReplaceExtension(AvsName, QStringLiteral("avs"));
}

QString SourceReference(const QString& ProjectPath, const QString& ScriptName) {
    // lastIndexOf gives -1 when the path has no slash, so mid(0) returns the whole path. With the
    // script "out.avs", "/v/movie.d2v" becomes "movie.d2v".
    return ScriptName.contains(Slash) ? ProjectPath
                                      : ProjectPath.mid(ProjectPath.lastIndexOf(Slash) + 1);
}

QString WavReference(const QString& Wav, const QString& ProjectPath, const QString& ScriptName) {
    // A bare name is a file of the project's folder, where AviSynth finds it
    // only when the script lies there too.
    if (!ScriptName.contains(Slash) || Wav.contains(Slash))
        return Wav;
    // Example: project "/v/movie.d2v", script "/s/out.avs" and WAV "a.wav" give "/v/a.wav".
    return ProjectPath.left(ProjectPath.lastIndexOf(Slash) + 1) + Wav;
}

QString AvsScriptText(const EncodeJob& Job, const QString& ScriptName) {
    if (Job.Source.Kind != SourceKind::Project)
        throw KadrelError(
            QStringLiteral("An AviSynth script opens a DGIndex project only; choose another "
                           "format for this source"));
    QStringList Lines;
    const QString Source = AvsString(SourceReference(Job.Source.Path, ScriptName));
    if (Job.Wav.isEmpty()) {
        Lines << QStringLiteral("MPEG2Source(%1)").arg(Source);
    } else {
        Lines << QStringLiteral("video = MPEG2Source(%1)").arg(Source)
              << QStringLiteral("audio = WAVSource(%1)")
                     .arg(AvsString(WavReference(Job.Wav, Job.Source.Path, ScriptName)))
              << QStringLiteral("AudioDub(video, audio)");
    }
    Lines << ResizeLine(Job);
    const QString LineEnd = QStringLiteral("\r\n");
    // The CR LF is appended after the last line too, so the text always ends with a line break.
    return Lines.join(LineEnd) + LineEnd;
}
