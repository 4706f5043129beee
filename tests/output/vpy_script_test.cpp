#include "core/app_paths.h"
#include "output/quoting.h"
#include "output/script_format.h"
#include "output/vpy_script.h"

#include "hostile_names.h"
#include "program_run.h"
#include "qt_printers.h"
#include "writer_jobs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

TEST(ScriptFormats, NameTheirFilesAndTheSourcesTheyOpen) {
    const QList<ScriptFormatInfo>& Formats = ScriptFormats();
    ASSERT_EQ(Formats.size(), 4);
    const struct {
        ScriptFormat Format;
        const char *Key, *Title, *Extension, *Filter;
        bool Executable, TakesWav;
    } Cases[] = {
        {ScriptFormat::AviSynth, "avs", "AviSynth script (.avs)", "avs", "AviSynth scripts (*.avs)",
         false, true},
        {ScriptFormat::VapourSynth, "vpy", "VapourSynth script (.vpy)", "vpy",
         "VapourSynth scripts (*.vpy)", false, false},
        {ScriptFormat::Ffmpeg, "ffmpeg", "ffmpeg command (.sh)", "sh", "Shell scripts (*.sh)", true,
         true},
        {ScriptFormat::HandBrake, "handbrake", "HandBrake command (.sh)", "sh",
         "Shell scripts (*.sh)", true, false},
    };
    for (int I = 0; I < 4; ++I) {
        const auto& Case = Cases[I];
        const ScriptFormatInfo& Info = FormatInfo(Case.Format);
        EXPECT_EQ(Formats[I].Format, Case.Format);
        EXPECT_EQ(Info.Key, Case.Key);
        EXPECT_EQ(Info.Title, Case.Title);
        EXPECT_EQ(Info.Extension, Case.Extension);
        EXPECT_EQ(Info.Filter, Case.Filter);
        EXPECT_EQ(Info.Executable, Case.Executable);
        EXPECT_EQ(Info.TakesWav, Case.TakesWav);
        ScriptFormat Found = ScriptFormat::AviSynth;
        EXPECT_TRUE(FormatOfKey(Info.Key, Found));
        EXPECT_EQ(Found, Case.Format);
    }
    ScriptFormat Unchanged = ScriptFormat::Ffmpeg;
    EXPECT_FALSE(FormatOfKey(QStringLiteral("mencoder"), Unchanged));
    EXPECT_EQ(Unchanged, ScriptFormat::Ffmpeg);

    // AviSynth opens a DGIndex project only; the others every video, no picture.
    for (const SourceKind Kind : {SourceKind::Project, SourceKind::ProgramStream,
                                  SourceKind::ElementaryStream, SourceKind::TransportStream,
                                  SourceKind::DvdTitle, SourceKind::Picture, SourceKind::None}) {
        EXPECT_EQ(FormatFits(ScriptFormat::AviSynth, Kind), Kind == SourceKind::Project);
        for (const ScriptFormat Format :
             {ScriptFormat::VapourSynth, ScriptFormat::Ffmpeg, ScriptFormat::HandBrake})
            EXPECT_EQ(FormatFits(Format, Kind), IsVideo(Kind));
    }
    EXPECT_EQ(
        ScriptText(ScriptFormat::AviSynth, ProjectJob(), QStringLiteral("film.avs")),
        "MPEG2Source(\"film.d2v\")\r\nBicubicResize(640, 352, 0.33, 0.33, 8, 2, 704, 568)\r\n");
}

TEST(VpyScript, OpensAProjectThroughTheD2vPluginAndResizesInOneCall) {
    EXPECT_EQ(VpyScriptText(ProjectJob()),
              R"(# VapourSynth script written by Kadrel: opens the source, crops and resizes it
# in one call and sets it as the output.
# Needs the d2v source plugin (d2vsource).
import vapoursynth as vs

core = vs.core
clip = core.d2v.Source('/video/film.d2v')
clip = core.resize.Bicubic(
    clip, width=640, height=352,
    src_left=8, src_top=2, src_width=704, src_height=568,
    filter_param_a=1 / 3, filter_param_b=1 / 3)
clip.set_output()
)");
}

TEST(VpyScript, OpensVideoFilesThroughFfms2AtTheSourcesExactRate) {
    EncodeJob Job = FileJob(QStringLiteral("/video/it's.vob"));
    Job.Source.Files << QStringLiteral("/video/two.vob");
    Job.Crop = {};
    EXPECT_EQ(VpyScriptText(Job),
              R"(# VapourSynth script written by Kadrel: opens the source, crops and resizes it
# in one call and sets it as the output.
# Needs the FFMS2 source plugin (ffms2).
import vapoursynth as vs

core = vs.core
files = [
    '/video/it\'s.vob',
    '/video/two.vob',
]
clip = core.std.Splice([core.ffms2.Source(name, fpsnum=30000, fpsden=1001) for name in files])
clip = core.resize.Lanczos(
    clip, width=640, height=352,
    filter_param_a=4)
clip.set_output()
)");
    // One file, the rate not known: FFMS2 keeps the stream's own.
    Job = FileJob(QStringLiteral("/video/film.m2v"));
    Job.Source.Kind = SourceKind::ElementaryStream;
    Job.Source.FrameRate = Fraction();
    Job.Size.Resize = Resizer::Bilinear;
    const QString Text = VpyScriptText(Job);
    EXPECT_TRUE(Text.contains("clip = core.ffms2.Source('/video/film.m2v')\n"))
        << Text.toStdString();
    EXPECT_TRUE(Text.contains("clip = core.resize.Bilinear(\n    clip, width=640, height=352,\n"
                              "    src_left=8, src_top=2, src_width=704, src_height=568)\n"))
        << Text.toStdString();
}

TEST(VpyScript, MakesADiscTitleOrARecordingsProgramIntoAFileOfItsOwnFirst) {
    // A disc title: its cells through this program's stream command, never its VOB files,
    // which hold other titles too.
    EncodeJob Job = FileJob(QStringLiteral("/video/VTS_01_1.VOB"));
    Job.Source.Kind = SourceKind::DvdTitle;
    Job.Source.Path = QStringLiteral("/dvd/it's");
    Job.Source.Title = 2;
    QString Text = VpyScriptText(Job);
    EXPECT_TRUE(Text.contains(QStringLiteral("folder = tempfile.mkdtemp(prefix='kadrel-')\n"
                                             "atexit.register(shutil.rmtree, folder, "
                                             "ignore_errors=True)\n"
                                             "source = folder + '/title.mpg'\n"
                                             "with open(source, 'wb') as stream:\n"
                                             "    subprocess.run([%1, 'stream', '--title', '2', "
                                             "'/dvd/it\\'s'], stdout=stream, check=True)\n"
                                             "clip = core.ffms2.Source(source, fpsnum=30000, "
                                             "fpsden=1001)\n")
                                  .arg(PythonString(ProgramPath()))))
        << Text.toStdString();
    EXPECT_FALSE(Text.contains("VTS_01_1.VOB")) << Text.toStdString();

    // Program 102 of a recording of two: copied out, as FFMS2 reads a stream's first program.
    Job = FileJob(QStringLiteral("/rec/news.ts"));
    Job.Source.Kind = SourceKind::TransportStream;
    Job.Source.Title = 102;
    Job.Source.Titles = {TitleInfo{101}, TitleInfo{102}};
    Text = VpyScriptText(Job);
    EXPECT_TRUE(Text.contains("source = folder + '/program.ts'\n"
                              "subprocess.run(['ffmpeg', '-nostdin', '-v', 'error', '-i', "
                              "'/rec/news.ts', '-map', '0:p:102:v:0', '-map', '0:p:102:a?', "
                              "'-c', 'copy', '-f', 'mpegts', '-y'] + [source], check=True)\n"))
        << Text.toStdString();
    // A recording of one program is read as it is.
    Job.Source.Titles.removeFirst();
    EXPECT_TRUE(VpyScriptText(Job).contains("clip = core.ffms2.Source('/rec/news.ts'"));
}

TEST(VpyScript, CompilesAndReadsEveryHostileNameBackUnchanged) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QStringList Names = HostileNames();
    // A script of a project for each name, and one of a video in files of every name.
    QStringList Scripts;
    QVariantList Expected;
    EncodeJob Project = ProjectJob();
    for (qsizetype I = 0; I < Names.size(); ++I) {
        Project.Source.Path = QStringLiteral("/v/") + Names[I] + QStringLiteral(".d2v");
        Scripts << Write(Dir.path(), QStringLiteral("project%1.vpy").arg(I),
                         VpyScriptText(Project));
        Expected << QVariant(QVariantList{Project.Source.Path});
    }
    EncodeJob Files = FileJob(Names[0]);
    Files.Source.Files = Names;
    Scripts << Write(Dir.path(), QStringLiteral("files.vpy"), VpyScriptText(Files));
    Expected << QVariant(QVariant(Names).toList());
    // Each script compiled as Python compiles a module, and every string in it read back
    // through Python's own literal parser.
    const ProgramRun Run = RunProgram(
        QStringLiteral("python3"),
        QStringList{
            QStringLiteral("-c"),
            QStringLiteral(
                "import ast, json, py_compile, sys\n"
                "found = []\n"
                "for path in sys.argv[1:]:\n"
                "    py_compile.compile(path, doraise=True)\n"
                "    src = open(path, encoding='utf-8').read()\n"
                "    found.append([ast.literal_eval(ast.get_source_segment(src, n))\n"
                "                  for n in ast.walk(ast.parse(src))\n"
                "                  if isinstance(n, ast.Constant) and isinstance(n.value, str)])\n"
                "print(json.dumps(found))\n")} +
            Scripts);
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(Run.Out).array().toVariantList(), Expected);
}

} // namespace
