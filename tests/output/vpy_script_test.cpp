/*
 * Checks the text that the script writers produce. It covers the table of four script formats and
 * their keys, which source kinds each format accepts and, in most detail, the VapourSynth script.
 * That script's exact text is compared for a project and for plain video files, and its
 * source-opening lines are checked for disc titles, recordings with several programs and single
 * files of unknown rate. The comment block at the head of each script holds the shell commands
 * that encode the piped picture and join sound, subtitles and chapters, so those commands are
 * pinned too. Each test takes a job from ProjectJob or FileJob, changes some fields and reads what
 * VpyScriptText returns, and a last test has python3 compile scripts for every hostile name and
 * read each string back.
 */
#include "core/app_paths.h"
#include "core/errors.h"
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
    // ScriptFormats must list exactly four formats in the order of Cases below, since the loop
    // compares Formats[I] with Cases[I]; a new format needs both the count and the table extended.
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
        // Each key from the table must map back through FormatOfKey, which reports success as a
        // bool and the format through its out parameter.
        EXPECT_TRUE(FormatOfKey(Info.Key, Found));
        EXPECT_EQ(Found, Case.Format);
    }
    // An unknown key returns false and leaves the out parameter as it was, shown by starting it at
    // Ffmpeg and finding Ffmpeg afterwards.
    ScriptFormat Unchanged = ScriptFormat::Ffmpeg;
    EXPECT_FALSE(FormatOfKey(QStringLiteral("mencoder"), Unchanged));
    EXPECT_EQ(Unchanged, ScriptFormat::Ffmpeg);

    // AviSynth opens a DGIndex project only; the others every video, no picture.
    for (const SourceKind Kind : {SourceKind::Project, SourceKind::ProgramStream,
                                  SourceKind::ElementaryStream, SourceKind::TransportStream,
                                  SourceKind::DvdTitle, SourceKind::Picture, SourceKind::None}) {
        // AviSynth accepts a project only, so every other kind, None included, gives false; the
        // other three formats follow IsVideo, which per the comment above leaves out Picture.
        EXPECT_EQ(FormatFits(ScriptFormat::AviSynth, Kind), Kind == SourceKind::Project);
        for (const ScriptFormat Format :
             {ScriptFormat::VapourSynth, ScriptFormat::Ffmpeg, ScriptFormat::HandBrake})
            EXPECT_EQ(FormatFits(Format, Kind), IsVideo(Kind));
    }
    // The AviSynth text ends its lines with CRLF and writes the bicubic parameters as 0.33, where
    // the VapourSynth script writes 1 / 3.
    EXPECT_EQ(
        ScriptText(ScriptFormat::AviSynth, ProjectJob(), QStringLiteral("film.avs")),
        "MPEG2Source(\"film.d2v\")\r\nBicubicResize(640, 352, 0.33, 0.33, 8, 2, 704, 568)\r\n");
}

// A project opens through core.d2v.Source, and the crop is folded into the resize as src_
// arguments: src_left 8 and src_top 2 are the crop's left and top, and src_width 704 is 720 minus
// 8 and 8. The output names follow the script path, so /out/film.vpy gives /out/film.video.avi and
// /out/film.avi, and 946k and 128k are ProjectJob's bitrates; the project's two VOB files reach
// the joining ffmpeg through cat.
TEST(VpyScript, OpensAProjectThroughTheD2vPluginAndResizesInOneCall) {
    EXPECT_EQ(VpyScriptText(ProjectJob(), QStringLiteral("/out/film.vpy")),
              R"(# VapourSynth script written by Kadrel: opens the source, crops and resizes it
# in one call and sets it as the output.
# It hands on the picture only. In a POSIX shell, encode it, then join the
# source's sound, subtitles and chapters to the video as the job chose them:
#   vspipe -c y4m /out/film.vpy - | ffmpeg -hide_banner -i - -b:v 946k -n /out/film.video.avi
#   cat -- /video/VTS_01_1.VOB /video/VTS_01_2.VOB | ffmpeg -nostdin -hide_banner -i /out/film.video.avi -i pipe:0 -map 0:v:0 -c:v copy -map '1:a:0?' -c:a:0 libmp3lame -b:a:0 128k -ac:a:0 2 -f avi -n /out/film.avi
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

// A name holding a quote is written as '/video/it'\''s.vob' in the shell command and as
// '/video/it\'s.vob' in Python, and a bare script name gets a ./ prefix in the commands; two files
// go through a list and Splice, each at FileJob's 30000/1001 rate.
TEST(VpyScript, OpensVideoFilesThroughFfms2AtTheSourcesExactRate) {
    EncodeJob Job = FileJob(QStringLiteral("/video/it's.vob"));
    Job.Source.Files << QStringLiteral("/video/two.vob");
    // With the crop cleared, the src_ arguments are left out, and Lanczos gets filter_param_a=4
    // instead of the bicubic pair.
    Job.Crop = {};
    EXPECT_EQ(VpyScriptText(Job, QStringLiteral("film.vpy")),
              R"(# VapourSynth script written by Kadrel: opens the source, crops and resizes it
# in one call and sets it as the output.
# It hands on the picture only. In a POSIX shell, encode it, then join the
# source's sound, subtitles and chapters to the video as the job chose them:
#   vspipe -c y4m ./film.vpy - | ffmpeg -hide_banner -i - -b:v 946k -n ./film.video.avi
#   cat -- '/video/it'\''s.vob' /video/two.vob | ffmpeg -nostdin -hide_banner -i ./film.video.avi -i pipe:0 -map 0:v:0 -c:v copy -map '1:a:0?' -c:a:0 libmp3lame -b:a:0 128k -ac:a:0 2 -f avi -n ./film.avi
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
    // An unknown rate, Fraction(), drops fpsnum and fpsden, and a single file is opened directly,
    // without the files list and Splice.
    Job.Source.FrameRate = Fraction();
    // Bilinear is given no filter parameters, so the call ends after the src_ arguments taken from
    // ProjectJob's crop.
    Job.Size.Resize = Resizer::Bilinear;
    const QString Text = VpyScriptText(Job, QStringLiteral("film.vpy"));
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
    // A disc title is written into a temporary folder, which atexit removes, by this program's own
    // stream command with --title 2 and the disc path; the quote in /dvd/it's must come out as \'.
    // PythonString(ProgramPath()) builds the expected program path, so the check holds wherever
    // the program is installed.
    Job.Source.Kind = SourceKind::DvdTitle;
    Job.Source.Path = QStringLiteral("/dvd/it's");
    Job.Source.Title = 2;
    QString Text = VpyScriptText(Job, QStringLiteral("film.vpy"));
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
    // The VOB name must not appear anywhere, since those files hold other titles too.
    EXPECT_FALSE(Text.contains("VTS_01_1.VOB")) << Text.toStdString();

    // Program 102 of a recording of two: copied out, as FFMS2 reads a stream's first program.
    Job = FileJob(QStringLiteral("/rec/news.ts"));
    // With two programs listed and 102 chosen, ffmpeg first copies that program's first video
    // stream into program.ts, along with its audio when there is any, which the trailing ? allows.
    Job.Source.Kind = SourceKind::TransportStream;
    Job.Source.Title = 102;
    Job.Source.Titles = {TitleInfo{101}, TitleInfo{102}};
    Text = VpyScriptText(Job, QStringLiteral("film.vpy"));
    EXPECT_TRUE(Text.contains("source = folder + '/program.ts'\n"
                              "subprocess.run(['ffmpeg', '-nostdin', '-v', 'error', '-i', "
                              "'/rec/news.ts', '-map', '0:p:102:v:0', '-map', '0:p:102:a?', "
                              "'-c', 'copy', '-f', 'mpegts', '-y'] + [source], check=True)\n"))
        << Text.toStdString();
    // A recording of one program is read as it is.
    Job.Source.Titles.removeFirst();
    // Once program 101 is removed, one program is left, so the recording is opened in place with
    // no copy step.
    EXPECT_TRUE(VpyScriptText(Job, QStringLiteral("film.vpy"))
                    .contains("clip = core.ffms2.Source('/rec/news.ts'"));
}

TEST(VpyScript, TellsHowToJoinARecordingsChosenTracksToTheVideoByTheirStreamIds) {
    // Program 102 of a recording of two, its German E-AC-3 track copied and its DVB subtitles.
    EncodeJob Job = FileJob(QStringLiteral("/rec/news.ts"));
    Job.Source.Kind = SourceKind::TransportStream;
    Job.Source.Title = 102;
    Job.Source.Titles = {TitleInfo{101}, TitleInfo{102}};
    // The last field of each track is its stream id, and the join maps tracks by that id in
    // decimal: 0x1102 becomes 1:i:4354 and 0x1103 becomes 1:i:4355, while the unchosen 0x1101 is
    // not mapped.
    Job.Source.Tracks = {{TrackKind::Audio, 1, "fra", "AAC", 2, 48000, 128, 0x1101},
                         {TrackKind::Audio, 2, "deu", "E-AC-3", 6, 48000, 384, 0x1102},
                         {TrackKind::Subtitle, 1, "ger", "DVB subtitle", 0, 0, 0, 0x1103}};
    // Chapters at 0 and 60 seconds go into an FFMETADATA file with a 1/1000 timebase: chapter 1
    // runs from 0 to 60000, and chapter 2 starts and ends at 60000, as no later time is given.
    Job.Source.ChapterSeconds = {0, 60};
    Job.Target = {Container::Matroska, VideoCodec::H264, AudioCodec::Aac};
    Job.AudioTracks = {2};
    // Pass-through on the chosen track 2 gives -c:a:0 copy with its language deu, instead of an
    // encode at 128k.
    Job.AudioPassThrough = {true};
    Job.SubtitleTracks = {1};
    // For a recording, the joining ffmpeg reads the .ts file itself as its second input instead of
    // taking a cat pipe.
    const QString Text = VpyScriptText(Job, QStringLiteral("/out/news.vpy"));
    EXPECT_TRUE(Text.startsWith(
        R"(# VapourSynth script written by Kadrel: opens the source, crops and resizes it
# in one call and sets it as the output.
# It hands on the picture only. In a POSIX shell, encode it, then join the
# source's sound, subtitles and chapters to the video as the job chose them:
#   vspipe -c y4m /out/news.vpy - | ffmpeg -hide_banner -i - -b:v 946k -n /out/news.video.mkv
#   printf '%s\n' ';FFMETADATA1' '[CHAPTER]' TIMEBASE=1/1000 START=0 END=60000 'title=Chapter 1' '[CHAPTER]' TIMEBASE=1/1000 START=60000 END=60000 'title=Chapter 2' > /out/news.chapters.txt
#   ffmpeg -nostdin -hide_banner -i /out/news.video.mkv -i /rec/news.ts -i /out/news.chapters.txt -map 0:v:0 -c:v copy -map 1:i:4354 -c:a:0 copy -metadata:s:a:0 language=deu -map 1:i:4355 -c:s:0 copy -metadata:s:s:0 language=ger -map_chapters 2 -f matroska -n /out/news.mkv
# Needs the FFMS2 source plugin (ffms2).
)")) << Text.toStdString();

    // Without sound, subtitles or chapters the encoded video is the film; subtitles where the
    // container holds none are refused as the ffmpeg command refuses them.
    Job.Bitrate.AudioKbps = 0;
    // With audio at 0 kbps and no subtitles or chapters there is nothing to join, so the comment
    // shrinks to one command that writes news.mkv directly.
    Job.SubtitleTracks.clear();
    Job.Source.ChapterSeconds.clear();
    EXPECT_TRUE(VpyScriptText(Job, QStringLiteral("news.vpy"))
                    .contains("\n# It hands on the picture only; to encode it in a POSIX shell:\n"
                              "#   vspipe -c y4m ./news.vpy - | ffmpeg -hide_banner -i - -b:v "
                              "946k -n ./news.mkv\n# Needs"));
    Job.SubtitleTracks = {1};
    // A subtitle chosen for an Mp4 target makes VpyScriptText throw KadrelError instead of writing
    // a command.
    Job.Target.Box = Container::Mp4;
    EXPECT_THROW(VpyScriptText(Job, QStringLiteral("news.vpy")), KadrelError);
}

// Every name must come through both quoting layers: a name that broke out of its Python string or
// out of a comment line would either fail py_compile or add or change a string the comparison
// sees.
TEST(VpyScript, CompilesAndReadsEveryHostileNameBackUnchanged) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QStringList Names = HostileNames();
    // A script of a project for each name, and one of a video in files of every name.
    QStringList Scripts;
    QVariantList Expected;
    EncodeJob Project = ProjectJob();
    // The scripts are written as project0.vpy, project1.vpy and so on, and the only string literal
    // expected in each is the project's path.
    for (qsizetype I = 0; I < Names.size(); ++I) {
        Project.Source.Path = QStringLiteral("/v/") + Names[I] + QStringLiteral(".d2v");
        Scripts << Write(Dir.path(), QStringLiteral("project%1.vpy").arg(I),
                         VpyScriptText(Project, QStringLiteral("film.vpy")));
        Expected << QVariant(QVariantList{Project.Source.Path});
    }
    // A recording of each name, its sound and chapters joined by commands in the comment.
    EncodeJob Recording = FileJob(QString());
    // FileJob(QString()) leaves Path empty, and each loop turn sets Files; the script name is the
    // hostile name, which appears only in the commands inside the comment, so the expected strings
    // hold just the .ts path.
    Recording.Source.Kind = SourceKind::TransportStream;
    Recording.Source.ChapterSeconds = {0, 60};
    Recording.Target.Box = Container::Matroska;
    for (qsizetype I = 0; I < Names.size(); ++I) {
        Recording.Source.Files = {QStringLiteral("/v/") + Names[I] + QStringLiteral(".ts")};
        Scripts << Write(Dir.path(), QStringLiteral("recording%1.vpy").arg(I),
                         VpyScriptText(Recording, Names[I] + QStringLiteral(".vpy")));
        Expected << QVariant(QVariantList{Recording.Source.Files[0]});
    }
    // One script lists every name as a file, so its expected strings are the whole name list in
    // order.
    EncodeJob Files = FileJob(Names[0]);
    Files.Source.Files = Names;
    Scripts << Write(Dir.path(), QStringLiteral("files.vpy"),
                     VpyScriptText(Files, QStringLiteral("film.vpy")));
    // QVariant(Names).toList() turns the QStringList into a QVariantList of strings, the same
    // shape that toVariantList gives a JSON array, so the two compare equal.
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
    // Run.Ok() fails if python3 is missing or any script does not compile, and Err carries the
    // reason.
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
    // literal_eval on the exact source text of each string reads back what the quoting spelled, so
    // equality proves every name survived escaping unchanged.
    EXPECT_EQ(QJsonDocument::fromJson(Run.Out).array().toVariantList(), Expected);
}

} // namespace
