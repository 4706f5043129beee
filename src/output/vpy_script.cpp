#include "output/vpy_script.h"

#include "core/errors.h"
#include "core/scan_handling.h"
#include "output/ffmpeg_tracks.h"
#include "output/job_parts.h"
#include "output/quoting.h"
#include "output/script_files.h"
#include "output/track_parts.h"

namespace {

// The resizer of the AviSynth script's line: the same kernel with the same
// parameters (Mitchell-Netravali bicubic, four-tap Lanczos).
QString ResizeCall(const EncodeJob& Job) {
    QString Name = QStringLiteral("Bilinear");
    QString Extra;
    if (Job.Size.Resize == Resizer::Bicubic) {
        Name = QStringLiteral("Bicubic");
        Extra = QStringLiteral(",\n    filter_param_a=1 / 3, filter_param_b=1 / 3");
    } else if (Job.Size.Resize == Resizer::Lanczos) {
        Name = QStringLiteral("Lanczos");
        Extra = QStringLiteral(",\n    filter_param_a=4");
    }
    const QString Crop = CropText(
        Job, QStringLiteral(",\n    src_left=%1, src_top=%2, src_width=%3, src_height=%4"));
    return QStringLiteral("clip = core.resize.%1(\n    clip, width=%2, height=%3%4%5)\n")
        .arg(Name)
        .arg(Job.Size.Width)
        .arg(Job.Size.Height)
        .arg(Crop, Extra);
}

// FFMS2 reads soft-telecined film as its own pictures at the film's rate (it ignores the
// repeated fields), every other video at the source's rate; an inverse telecine then takes
// the film's rate down itself.
Fraction SourceRate(const EncodeJob& Job) {
    // The field matcher needs the video's own fields; every other source is read at the
    // encode's rate, FFMS2 dropping or repeating frames to reach it.
    return ChosenScanHandling(Job) == ScanHandling::InverseTelecine ? Job.Source.FrameRate
                                                                    : OutputRate(Job);
}

// FFMS2 reads the frames at the source's exact rate where it is known.
QString FfmsCall(const QString& Name, const Fraction& Rate) {
    if (!Rate.isValid())
        return QStringLiteral("core.ffms2.Source(%1)").arg(Name);
    return QStringLiteral("core.ffms2.Source(%1, fpsnum=%2, fpsden=%3)")
        .arg(Name)
        .arg(Rate.num())
        .arg(Rate.den());
}

// Words as a Python list of string literals.
QString PythonList(const QStringList& Words) {
    QStringList Literals;
    for (const QString& Word : Words)
        Literals << PythonString(Word);
    return QLatin1Char('[') + Literals.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// FFMS2 reads a file and a stream's first program. A disc title (its cells, not the whole VOB
// files) and a recording's chosen program are made into a file first, in a folder of the
// script's own that goes when the script ends; the commands run without a shell.
QString MadeSourceLines(const SourceInfo& Source, const Fraction& Rate) {
    QString Text = QStringLiteral("# Needs the FFMS2 source plugin (ffms2).\n"
                                  "import atexit\n"
                                  "import shutil\n"
                                  "import subprocess\n"
                                  "import tempfile\n\n"
                                  "import vapoursynth as vs\n\n"
                                  "core = vs.core\n");
    if (Source.Kind == SourceKind::DvdTitle)
        Text += QStringLiteral("# Kadrel reads the title's cells from the disc in playing order, "
                               "and no other title's.\n");
    else
        Text += QStringLiteral("# Program %1 of the recording, copied out unchanged.\n")
                    .arg(Source.Title);
    Text += QStringLiteral("folder = tempfile.mkdtemp(prefix='kadrel-')\n"
                           "atexit.register(shutil.rmtree, folder, ignore_errors=True)\n");
    if (Source.Kind == SourceKind::DvdTitle)
        Text += QStringLiteral("source = folder + '/title.mpg'\n"
                               "with open(source, 'wb') as stream:\n"
                               "    subprocess.run(%1, stdout=stream, check=True)\n")
                    .arg(PythonList(TitleStreamWords(Source)));
    else
        Text += QStringLiteral("source = folder + '/program.ts'\n"
                               "subprocess.run(%1 + [source], check=True)\n")
                    .arg(PythonList(ProgramCopyWords(Source)));
    return Text + QStringLiteral("clip = %1\n").arg(FfmsCall(QStringLiteral("source"), Rate));
}

// The frames made whole before the crop and resize: Bwdif for interlaced video (keeping the
// field that comes first), VIVTC's field matcher and decimator for telecined film.
QString ScanLines(const EncodeJob& Job) {
    const int TopFirst = Job.Source.Scan == ScanType::InterlacedBff ? 0 : 1;
    switch (ChosenScanHandling(Job)) {
    case ScanHandling::Deinterlace:
        return QStringLiteral("# Needs the Bwdif plugin.\n"
                              "clip = core.bwdif.Bwdif(clip, field=%1)\n")
            .arg(TopFirst);
    case ScanHandling::InverseTelecine:
        return QStringLiteral("# Needs the VIVTC plugin.\n"
                              "clip = core.vivtc.VFM(clip, order=%1)\n"
                              "clip = core.vivtc.VDecimate(clip)\n")
            .arg(TopFirst);
    default:
        return {};
    }
}

QString SourceLines(const SourceInfo& Source, const Fraction& Rate) {
    if (Source.Kind == SourceKind::Project) {
        return QStringLiteral("# Needs the d2v source plugin (d2vsource).\n"
                              "import vapoursynth as vs\n\n"
                              "core = vs.core\n"
                              "clip = core.d2v.Source(%1)\n")
            .arg(PythonString(Source.Path));
    }
    if (Source.Kind == SourceKind::DvdTitle || NeedsProgramCopy(Source))
        return MadeSourceLines(Source, Rate);
    const QStringList Files = VideoFiles(Source);
    QString Text = QStringLiteral("# Needs the FFMS2 source plugin (ffms2).\n"
                                  "import vapoursynth as vs\n\n"
                                  "core = vs.core\n");
    if (Files.size() == 1)
        return Text + QStringLiteral("clip = %1\n").arg(FfmsCall(PythonString(Files[0]), Rate));
    // The files play one after the other.
    Text += QStringLiteral("files = [\n");
    for (const QString& File : Files)
        Text += QStringLiteral("    %1,\n").arg(PythonString(File));
    return Text + QStringLiteral("]\nclip = core.std.Splice([%1 for name in files])\n")
                      .arg(FfmsCall(QStringLiteral("name"), Rate));
}

// Text as Python comment lines: "# " before it and after each of its line breaks, a line break
// inside a quoted name too, so no name ever ends the comment and runs as code.
QString PythonComment(const QString& Text) {
    QString Comment = QStringLiteral("# ");
    for (const QChar Char : Text) {
        Comment += Char;
        if (Char == QLatin1Char('\n') || Char == QLatin1Char('\r'))
            Comment += QStringLiteral("# ");
    }
    return Comment + QLatin1Char('\n');
}

// The ffmpeg command that joins the encoded video Video (input 0) to the source's chosen
// tracks (input 1) and the chapters file Chapters, where there is one, into Output: the
// video copied, the tracks mapped as the ffmpeg command maps them. A disc title reaches it
// from this program's stream command, several files one after the other.
QString MuxCommand(const EncodeJob& Job, const QString& Video, const QString& Chapters,
                   const QString& Output) {
    const std::optional<PlanCommand> Reader = SourceReader(Job.Source);
    QStringList Words{QStringLiteral("ffmpeg"),
                      QStringLiteral("-nostdin"),
                      QStringLiteral("-hide_banner"),
                      QStringLiteral("-i"),
                      ArgumentPath(Video),
                      QStringLiteral("-i"),
                      Reader ? QStringLiteral("pipe:0") : ArgumentPath(VideoFiles(Job.Source)[0])};
    QStringList Maps = AudioWords(Job, 1, Words) + SubtitleWords(Job, 1);
    if (!Chapters.isEmpty()) {
        Words << QStringLiteral("-i") << ArgumentPath(Chapters);
        Maps << QStringLiteral("-map_chapters") << QStringLiteral("2");
    }
    Words << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-c:v")
          << QStringLiteral("copy") << Maps << ContainerWords(Job.Target.Box)
          << QStringLiteral("-n") << ArgumentPath(Output);
    const QString Mux = ShellWords(Words);
    if (!Reader)
        return Mux;
    return ShellWords(QStringList{Reader->Program} + Reader->Arguments) + QStringLiteral(" | ") +
           Mux;
}

// The commands that make the film of the script ScriptName, for its opening comment: vspipe
// hands its frames to the ffmpeg tool, which encodes them in one pass at the job's bitrate
// with its own encoder for the container; where the job carries sound, subtitles or chapters,
// a second ffmpeg command joins them from the source, as the script hands on pictures alone.
QString EncodeComment(const EncodeJob& Job, const QString& ScriptName) {
    const QString Extension = InfoOf(Job.Target.Box).Extension;
    const QString Output = VideoBeside(ScriptName, QString(), Extension);
    const QList<double> Chapters = CarriedChapters(Job);
    const bool Joins =
        Job.Bitrate.AudioKbps > 0 || !ChosenSubtitles(Job).isEmpty() || !Chapters.isEmpty();
    const QString Video =
        Joins ? VideoBeside(ScriptName, QString(), QStringLiteral("video.") + Extension) : Output;
    QStringList Encode{QStringLiteral("ffmpeg"), QStringLiteral("-hide_banner"),
                       QStringLiteral("-i"), QStringLiteral("-")};
    if (Job.Bitrate.VideoKbps > 0)
        Encode << QStringLiteral("-b:v") << QStringLiteral("%1k").arg(Job.Bitrate.VideoKbps);
    Encode << QStringLiteral("-n") << ArgumentPath(Video);
    const QString Pipe =
        ShellWords({QStringLiteral("vspipe"), QStringLiteral("-c"), QStringLiteral("y4m"),
                    ArgumentPath(ScriptName), QStringLiteral("-")}) +
        QStringLiteral(" | ") + ShellWords(Encode);
    if (!Joins)
        return QStringLiteral("# It hands on the picture only; to encode it in a POSIX shell:\n") +
               PythonComment(QStringLiteral("  ") + Pipe);
    QString Text = QStringLiteral("# It hands on the picture only. In a POSIX shell, encode it, "
                                  "then join the\n# source's sound, subtitles and chapters to "
                                  "the video as the job chose them:\n") +
                   PythonComment(QStringLiteral("  ") + Pipe);
    QString ChapterFile;
    if (!Chapters.isEmpty()) {
        ChapterFile = VideoBeside(ScriptName, QString(), QStringLiteral("chapters.txt"));
        QStringList Printf{QStringLiteral("printf"), QStringLiteral("%s\\n")};
        Printf << ChapterMetadata(Chapters, Job.Source.Seconds)
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        Text += PythonComment(QStringLiteral("  ") + ShellWords(Printf) + QStringLiteral(" > ") +
                              ShellWord(ArgumentPath(ChapterFile)));
    }
    return Text + PythonComment(QStringLiteral("  ") + MuxCommand(Job, Video, ChapterFile, Output));
}

} // namespace

QString VpyScriptText(const EncodeJob& Job, const QString& ScriptName) {
    if (!Job.Wav.isEmpty())
        throw KadrelError(QStringLiteral("A VapourSynth script hands on the picture only; "
                                         "encode the WAV track beside it"));
    CheckFrameSize(Job);
    return QStringLiteral("# VapourSynth script written by Kadrel: opens the source, crops and "
                          "resizes it\n# in one call and sets it as the output.\n") +
           EncodeComment(Job, ScriptName) + SourceLines(Job.Source, SourceRate(Job)) +
           ScanLines(Job) + ResizeCall(Job) + QStringLiteral("clip.set_output()\n");
}
