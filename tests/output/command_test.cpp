#include "handbrake_job.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "output/vpy_script.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "hostile_names.h"
#include "output/quoting.h"
#include "output/script_files.h"
#include "program_run.h"
#include "qt_printers.h"
#include "writer_jobs.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// True where Words holds Part as consecutive words.
bool HasWords(const QStringList& Words, const QStringList& Part) {
    // The bound I + Part.size() <= Words.size() keeps mid inside the list; an empty Part matches
    // at once.
    for (qsizetype I = 0; I + Part.size() <= Words.size(); ++I)
        if (Words.mid(I, Part.size()) == Part)
            return true;
    return false;
}

QStringList Words(const char* Text) {
    // Each single space makes a word break, so the expected texts use exactly one space between
    // words.
    return QString::fromUtf8(Text).split(QLatin1Char(' '));
}

TEST(FfmpegCommand, JoinsAProjectsFilesAndEncodesInTwoPassesToAvi) {
    // The script refuses an existing output and makes a work folder beside it, which the EXIT trap
    // removes. In a pipeline the shell reports only ffmpeg's status, so video() marks a failed cat
    // with $work/unread. After each pass that mark deletes the output and exits 1. Pass 1 writes
    // only statistics to /dev/null with -an. Pass 2 adds the sound and uses -n so it never
    // overwrites. -bt 94k is a tenth of 946k.
    EXPECT_EQ(FfmpegCommandText(ProjectJob(), QStringLiteral("/out/film.sh")), R"(#!/bin/sh
# Written by Kadrel: encodes the video with the ffmpeg tool in two passes into
# an AVI file of MPEG-4 Part 2 video at 946 kbit/s and MP3 audio at 128
# kbit/s.
set -eu

out=/out/film.avi
if [ -e "$out" ]; then
    printf '%s exists already: remove it or choose another name\n' "$out" >&2
    exit 1
fi

# The passes' statistics and copies go to a folder of their own beside the output.
work=$(mktemp -d -- "$out.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# Pass 1 of 2: the statistics of the video
video() {
    cat -- /video/VTS_01_1.VOB /video/VTS_01_2.VOB || : >"$work/unread"
}
video | ffmpeg -nostdin -hide_banner -i pipe:0 -map 0:v:0 \
    -vf crop=704:568:8:2,scale=640:352:flags=bicubic:param0=1/3:param1=1/3,setsar=1 \
    -r 25/1 -pix_fmt yuv420p -c:v mpeg4 -vtag XVID -mbd rd -flags +mv4+aic \
    -b:v 946k -bt 94k -pass 1 -passlogfile "$work"/pass -an -f null -y /dev/null
[ ! -e "$work/unread" ] || { rm -f -- "$out"; exit 1; }

# Pass 2 of 2: the video at its bitrate, with the sound
video | ffmpeg -nostdin -hide_banner -i pipe:0 -map 0:v:0 \
    -vf crop=704:568:8:2,scale=640:352:flags=bicubic:param0=1/3:param1=1/3,setsar=1 \
    -r 25/1 -pix_fmt yuv420p -c:v mpeg4 -vtag XVID -mbd rd -flags +mv4+aic \
    -b:v 946k -bt 94k -pass 2 -passlogfile "$work"/pass -map '0:a:0?' \
    -c:a:0 libmp3lame -b:a:0 128k -ac:a:0 2 -f avi -n "$out"
[ ! -e "$work/unread" ] || { rm -f -- "$out"; exit 1; }
)");
}

TEST(FfmpegCommand, ReadsOneFileDirectlyTakesAWavAndPicksAProgram) {
    // A relative name starting with a dash gets ./ so ffmpeg cannot read it as an option.
    EncodeJob Job = FileJob(QStringLiteral("-it's.vob"));
    Job.Wav = QStringLiteral("/audio/film.wav");
    Job.Crop = {};
    EncodePlan Plan = FfmpegPlan(Job);
    ASSERT_EQ(Plan.Steps.size(), 2);
    // A single file is opened by ffmpeg directly, with no reader step and no video() function in
    // the script.
    EXPECT_FALSE(Plan.Steps[0].Reader);
    const QStringList& First = Plan.Steps[0].Command.Arguments;
    const QStringList& Second = Plan.Steps[1].Command.Arguments;
    EXPECT_TRUE(
        HasWords(First, {"-i", "./-it's.vob", "-map", "0:v:0", "-vf",
                         "scale=640:352:flags=lanczos:param0=4,setsar=1", "-r", "30000/1001"}))
        << First.join(' ').toStdString();
    // The WAV is a second input only in pass 2, mapped as 1:a:0; pass 1 needs no sound.
    EXPECT_FALSE(First.contains("/audio/film.wav"));
    EXPECT_TRUE(HasWords(Second, {"-i", "./-it's.vob", "-i", "/audio/film.wav"}));
    EXPECT_TRUE(HasWords(Second, Words("-map 1:a:0 -c:a:0 libmp3lame -b:a:0 128k -ac:a:0 2")));
    // The last argument is the PlanOutput placeholder, not a real path.
    EXPECT_EQ(Second.last(), QLatin1String(PlanOutput));
    const QString Text = FfmpegCommandText(Job, QStringLiteral("-x.sh"));
    // The output name comes from the script name: -x.sh gives ./-x.avi. The apostrophe in the
    // source is closed, escaped and reopened as '\''.
    EXPECT_TRUE(Text.contains("\nout=./-x.avi\n")) << Text.toStdString();
    EXPECT_TRUE(Text.contains("-i './-it'\\''s.vob' -i /audio/film.wav")) << Text.toStdString();
    EXPECT_FALSE(Text.contains("video()")) << Text.toStdString();

    // Program 3 of a broadcast stream; without an audio bitrate the video alone.
    Job = FileJob(QStringLiteral("/rec/news.ts"));
    Job.Source.Kind = SourceKind::TransportStream;
    // Title picks the broadcast program, which appears in the map as 0:p:3.
    Job.Source.Title = 3;
    // With no audio bitrate, pass 2 writes -an instead of mapping sound.
    Job.Bitrate.AudioKbps = 0;
    Job.Size.Resize = Resizer::Bilinear;
    Plan = FfmpegPlan(Job);
    for (const PlanStep& Step : Plan.Steps)
        EXPECT_TRUE(HasWords(Step.Command.Arguments,
                             Words("-map 0:p:3:v:0 -vf "
                                   "crop=704:568:8:2,scale=640:352:flags=bilinear,setsar=1")));
    EXPECT_TRUE(HasWords(Plan.Steps[1].Command.Arguments, {"-an", "-f", "avi"}));
}

TEST(HandBrakeCommand, JoinsAProjectsFilesBesideTheOutputAndSetsCropSizeAndRate) {
    // HandBrake reads one file, so the VOBs are first joined into the work folder. Outside a
    // pipeline a failed cat stops the script under set -e. A single call does both passes through
    // -2 -T. --crop takes top:bottom:left:right, while ffmpeg's crop takes width:height:left:top.
    EXPECT_EQ(HandBrakeText(ProjectJob(), QStringLiteral("/out/film.sh")), R"(#!/bin/sh
# Written by Kadrel: encodes the video with HandBrake's command-line program
# in two passes into a Matroska file of H.264 video at 946 kbit/s and MP3
# audio at 128 kbit/s.
# HandBrake chooses its own resampler.
set -eu

out=/out/film.mkv
if [ -e "$out" ]; then
    printf '%s exists already: remove it or choose another name\n' "$out" >&2
    exit 1
fi

# The passes' statistics and copies go to a folder of their own beside the output.
work=$(mktemp -d -- "$out.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# HandBrake reads one file: the source's files are joined first.
cat -- /video/VTS_01_1.VOB /video/VTS_01_2.VOB >"$work"/joined.mpg

# Two passes: the statistics, then the video at its bitrate with the sound
HandBrakeCLI -i "$work"/joined.mpg -o "$out" -f av_mkv -e x264 -b 946 -2 -T \
    -x ratetol=0.1 --crop 2:6:8:8 --custom-anamorphic --pixel-aspect 1:1 \
    --no-keep-display-aspect --modulus 2 -w 640 -l 352 -r 25 --cfr -a 1 -E mp3 \
    -B 128 -6 stereo
)");
}

TEST(HandBrakeCommand, ReadsADiscTitleOrOneFileAndLeavesOutTheSoundWithoutABitrate) {
    EncodeJob Job = FileJob(QStringLiteral("/dvd/-disc.iso"));
    Job.Source.Kind = SourceKind::DvdTitle;
    // A disc title is read by its image path and -t, with no files of its own.
    Job.Source.Files.clear();
    Job.Source.Title = 4;
    Job.Bitrate.AudioKbps = 0;
    EncodePlan Plan = HandBrakeJobPlan(Job);
    ASSERT_EQ(Plan.Steps.size(), 1);
    QStringList Arguments = Plan.Steps[0].Command.Arguments;
    EXPECT_TRUE(HasWords(Arguments, {"-i", "/dvd/-disc.iso", "-t", "4", "-o", PlanOutput}))
        << Arguments.join(' ').toStdString();
    // No audio bitrate gives -a none, and 30000/1001 is written as 29.97.
    EXPECT_TRUE(HasWords(Arguments, Words("-w 640 -l 352 -r 29.97 --cfr -a none")))
        << Arguments.join(' ').toStdString();

    Job = FileJob(QStringLiteral("-film.vob"));
    // An empty frame rate leaves out -r, but --cfr stays.
    Job.Source.FrameRate = Fraction();
    Plan = HandBrakeJobPlan(Job);
    ASSERT_EQ(Plan.Steps.size(), 1);
    Arguments = Plan.Steps[0].Command.Arguments;
    EXPECT_TRUE(HasWords(Arguments, {"-i", "./-film.vob", "-o", PlanOutput}));
    EXPECT_TRUE(HasWords(Arguments, Words("-w 640 -l 352 --cfr")));
    // A relative script name gives ./ before the output even without a leading dash.
    EXPECT_TRUE(HandBrakeText(Job, QStringLiteral("film.sh")).contains("\nout=./film.mkv\n"));
}

// Rates over 1001 get HandBrake's decimal names. Whole rates are written bare, and 12500/1000
// drops its trailing zeros to 12.5.
TEST(HandBrakeRate, WritesTheNtscRatesByHandBrakesOwnNames) {
    const struct {
        Fraction Rate;
        const char* Text;
    } Cases[] = {{{24000, 1001}, "23.976"}, {{30000, 1001}, "29.97"}, {{60000, 1001}, "59.94"},
                 {{25, 1}, "25"},           {{24, 1}, "24"},          {{50, 1}, "50"},
                 {{15000, 1001}, "14.985"}, {{12500, 1000}, "12.5"}};
    for (const auto& Case : Cases)
        EXPECT_EQ(HandBrakeRate(Case.Rate), Case.Text) << Case.Text;
}

TEST(Writers, TakeTheSameCropAndResamplerAsTheAviSynthLine) {
    const struct {
        Resizer Resize;
        const char *Vpy, *Ffmpeg;
    } Cases[] = {
        {Resizer::Bilinear, "core.resize.Bilinear(", "flags=bilinear,"},
        {Resizer::Bicubic, "filter_param_a=1 / 3, filter_param_b=1 / 3)",
         "flags=bicubic:param0=1/3:param1=1/3,"},
        {Resizer::Lanczos, "core.resize.Lanczos(", "flags=lanczos:param0=4,"},
    };
    for (const auto& Case : Cases) {
        EncodeJob Job = ProjectJob(Case.Resize);
        // With the 720 x 576 source, this crop keeps 720 - 2 - 4 = 714 columns and 576 - 6 - 8 =
        // 562 rows. VapourSynth writes src_ fields, ffmpeg writes width:height:left:top, and
        // HandBrake writes top:bottom:left:right, here 6:8:2:4.
        Job.Crop = {1, 3, 5, 7}; // raised to 2, 4, 6, 8 as in the AviSynth line
        EXPECT_TRUE(VpyScriptText(Job, QStringLiteral("film.vpy")).contains(Case.Vpy));
        EXPECT_TRUE(VpyScriptText(Job, QStringLiteral("film.vpy"))
                        .contains("src_left=2, src_top=6, src_width=714, src_height=562"));
        const QString Ffmpeg = FfmpegCommandText(Job, QStringLiteral("/o/f.sh"));
        EXPECT_TRUE(
            Ffmpeg.contains(QStringLiteral("crop=714:562:2:6,scale=640:352:") + Case.Ffmpeg))
            << Ffmpeg.toStdString();
        EXPECT_TRUE(HandBrakeText(Job, QStringLiteral("/o/f.sh")).contains("--crop 6:8:2:4 "));
    }
}

TEST(Writers, RefuseAJobTheyCannotWrite) {
    using Change = std::function<void(EncodeJob&)>;
    const struct {
        const char* What;
        Change Make;
        // Each flag says whether that writer must refuse the change. Only HandBrake refuses odd
        // sizes. Only ffmpeg accepts a WAV, and only with an audio bitrate. The VapourSynth script
        // needs no video bitrate.
        bool Vpy, Ffmpeg, HandBrake; // refused by each
    } Cases[] = {
        {"no frame size", [](EncodeJob& J) { J.Size.Width = 0; }, true, true, true},
        {"no video bitrate", [](EncodeJob& J) { J.Bitrate.VideoKbps = 0; }, false, true, true},
        {"an odd width", [](EncodeJob& J) { J.Size.Width = 641; }, false, false, true},
        {"an odd height", [](EncodeJob& J) { J.Size.Height = 353; }, false, false, true},
        {"a picture", [](EncodeJob& J) { J.Source.Kind = SourceKind::Picture; }, true, true, true},
        // The VapourSynth script's mux step reads the sound from the project's files.
        {"a project without files", [](EncodeJob& J) { J.Source.Files.clear(); }, true, true, true},
        {"a WAV track", [](EncodeJob& J) { J.Wav = QStringLiteral("/a.wav"); }, true, false, true},
        {"a WAV track without audio bitrate",
         [](EncodeJob& J) {
             J.Wav = QStringLiteral("/a.wav");
             J.Bitrate.AudioKbps = 0;
         },
         true, true, true},
        {"a crop that leaves nothing",
         [](EncodeJob& J) {
             J.Crop = {360, 360, 0, 0};
         },
         true, true, true},
        {"a NUL in a name",
         [](EncodeJob& J) { J.Source.Files[1] = QStringLiteral("a") + QChar(0); }, true, true,
         true},
        {"a NUL in the project's name",
         [](EncodeJob& J) { J.Source.Path = QStringLiteral("a") + QChar(0); }, true, false, false},
    };
    for (const auto& Case : Cases) {
        EncodeJob Job = ProjectJob();
        Case.Make(Job);
        // A refusal counts only as a KadrelError with a message; any other exception escapes and
        // fails the test.
        const auto Refused = [&](const std::function<QString()>& Write) {
            try {
                Write();
                return false;
            } catch (const KadrelError& Error) {
                EXPECT_FALSE(Error.message().isEmpty());
                return true;
            }
        };
        EXPECT_EQ(Refused([&] { return VpyScriptText(Job, QStringLiteral("film.vpy")); }), Case.Vpy)
            << Case.What;
        EXPECT_EQ(Refused([&] { return FfmpegCommandText(Job, QStringLiteral("/o/f.sh")); }),
                  Case.Ffmpeg)
            << Case.What;
        EXPECT_EQ(Refused([&] { return HandBrakeText(Job, QStringLiteral("/o/f.sh")); }),
                  Case.HandBrake)
            << Case.What;
    }
}

TEST(Writers, WriteShellScriptsDashAndBashReadWithEveryHostileName) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // Also an MP4 target with the x265 statistics and a chapter file in the work folder.
    for (const QString& Name : HostileNames()) {
        EncodeJob Job = ProjectJob();
        Job.Source.Files = {Name, QStringLiteral("/v/") + Name};
        Job.Wav = Name + QStringLiteral(".wav");
        const QString Ffmpeg = Write(Dir.path(), QStringLiteral("ffmpeg.sh"),
                                     FfmpegCommandText(Job, Name + QStringLiteral(".sh")));
        // HandBrake refuses a WAV, so it is cleared before that writer runs.
        Job.Wav.clear();
        const QString HandBrake = Write(Dir.path(), QStringLiteral("handbrake.sh"),
                                        HandBrakeText(Job, Name + QStringLiteral(".sh")));
        Job.Target = {Container::Mp4, VideoCodec::H265, AudioCodec::Aac};
        Job.Source.ChapterSeconds = {0, 60};
        const QString Modern = Write(Dir.path(), QStringLiteral("modern.sh"),
                                     FfmpegCommandText(Job, Name + QStringLiteral(".sh")));
        for (const QString& Script : {Ffmpeg, HandBrake, Modern})
            for (const char* Shell : {"dash", "bash"}) {
                const ProgramRun Run =
                    RunProgram(QLatin1String(Shell), {QStringLiteral("-n"), Script});
                EXPECT_TRUE(Run.Ok())
                    << Shell << ", " << Name.toStdString() << ": " << Run.Err.toStdString();
            }
    }
}

// Stand-ins for the encoders: each reads its input to the end and writes the
// file named after "-o" (HandBrake) or last (ffmpeg), so the scripts' own
// logic runs under a real shell without a real encode.
void WriteStandIns(const QString& Folder) {
    WriteScript(QDir(Folder).filePath(QStringLiteral("ffmpeg")),
                QStringLiteral("#!/bin/sh\ncat >/dev/null\nfor a; do last=$a; done\n"
                               "[ \"$last\" = /dev/null ] || : >\"$last\"\n"),
                true);
    WriteScript(QDir(Folder).filePath(QStringLiteral("HandBrakeCLI")),
                QStringLiteral("#!/bin/sh\nwhile [ $# -gt 0 ]; do\n"
                               "  case $1 in -i) cat -- \"$2\" >/dev/null;; -o) : >\"$2\";; esac\n"
                               "  shift\ndone\n"),
                true);
}

TEST(Writers, WriteScriptsThatRunUnderDashAndBashAndStopOnAnUnreadableFile) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Bin = Dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(Bin));
    WriteStandIns(Bin);
    const QStringList Files{Dir.filePath(QStringLiteral("VTS_01_1.VOB")),
                            Dir.filePath(QStringLiteral("VTS_01_2.VOB"))};
    // The first VOB always exists; the second is removed and rewritten only in the readable
    // rounds.
    Write(Dir.path(), QStringLiteral("VTS_01_1.VOB"), QStringLiteral("first"));
    struct Writer {
        const char* Name;
        QString (*Text)(const EncodeJob&, const QString&);
        const char* Output;
    };
    for (const Writer& Each : {Writer{"ffmpeg", FfmpegCommandText, "film.avi"},
                               Writer{"handbrake", HandBrakeText, "film.mkv"}})
        for (const bool Readable : {true, false})
            for (const char* Shell : {"dash", "bash"}) {
                const QString What =
                    QStringLiteral("%1 under %2, second file %3")
                        .arg(QLatin1String(Each.Name), QLatin1String(Shell),
                             Readable ? QStringLiteral("there") : QStringLiteral("missing"));
                QFile::remove(Files[1]);
                if (Readable)
                    Write(Dir.path(), QStringLiteral("VTS_01_2.VOB"), QStringLiteral("second"));
                EncodeJob Job = ProjectJob();
                Job.Source.Files = Files;
                const QString Output = Dir.filePath(QLatin1String(Each.Output));
                // The scripts refuse an existing output, so the previous round's output is removed
                // first.
                QFile::remove(Output);
                const QString Script = Write(Dir.path(), QStringLiteral("film.sh"),
                                             Each.Text(Job, Dir.filePath("film.sh")));
                const ProgramRun Run =
                    RunProgram(QStringLiteral("env"),
                               {QStringLiteral("PATH=") + Bin + QStringLiteral(":/usr/bin:/bin"),
                                QLatin1String(Shell), Script},
                               Dir.path());
                EXPECT_TRUE(Run.Finished) << What.toStdString();
                // The script must exit with 0 exactly when both files could be read. Otherwise
                // ffmpeg's script deletes the output after the unread mark, and HandBrake's stops
                // at cat before encoding.
                EXPECT_EQ(Run.Exit == 0, Readable) << What.toStdString() << Run.Err.toStdString();
                EXPECT_EQ(QFileInfo::exists(Output), Readable) << What.toStdString();
                // No joined copy or pass statistics stay behind.
                EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), Readable ? 4 : 2)
                    << What.toStdString();
            }
}

} // namespace

TEST(WrittenCommands, ReadADiscTitleByItsCellsAndARecordingsProgramAlone) {
    // The ffmpeg command reads a disc title through this program's stream command, by its
    // absolute path, never the title set's VOB files.
    EncodeJob Job = FileJob(QStringLiteral("/video/VTS_01_1.VOB"));
    Job.Source.Kind = SourceKind::DvdTitle;
    Job.Source.Path = QStringLiteral("/dvd/-disc's.iso");
    Job.Source.Title = 2;
    const EncodePlan Plan = FfmpegPlan(Job);
    // Every step of a disc title reads through this program's stream command, piped into ffmpeg's
    // pipe:0.
    for (const PlanStep& Step : Plan.Steps) {
        ASSERT_TRUE(Step.Reader);
        EXPECT_EQ(Step.Reader->Program, ProgramPath());
        EXPECT_EQ(Step.Reader->Arguments,
                  QStringList({"stream", "--title", "2", "/dvd/-disc's.iso"}));
        EXPECT_TRUE(HasWords(Step.Command.Arguments, {"-i", "pipe:0"}));
    }
    // A reader that fails leaves a mark: the shell tells only ffmpeg's status.
    const QString Text = FfmpegCommandText(Job, QStringLiteral("/out/disc.sh"));
    EXPECT_TRUE(Text.contains(QStringLiteral("\nvideo() {\n    %1 stream --title 2 "
                                             "'/dvd/-disc'\\''s.iso' || : >\"$work/unread\"\n}\n")
                                  .arg(ShellWord(ProgramPath()))))
        << Text.toStdString();
    // Both passes run video() afresh, since the pipe can be read only once.
    EXPECT_EQ(Text.count("\nvideo | ffmpeg -nostdin -hide_banner -i pipe:0"), 2)
        << Text.toStdString();
    EXPECT_FALSE(Text.contains("VTS_01_1.VOB")) << Text.toStdString();

    // HandBrake reads a recording's first program: the chosen one is copied out first.
    Job = FileJob(QStringLiteral("/rec/news.ts"));
    Job.Source.Kind = SourceKind::TransportStream;
    Job.Source.Title = 102;
    // Program 102 is the second of the recording's programs, so it is copied out before HandBrake
    // reads it.
    Job.Source.Titles = {TitleInfo{101}, TitleInfo{102}};
    const EncodePlan Copied = HandBrakeJobPlan(Job);
    ASSERT_EQ(Copied.Steps.size(), 2);
    const QString Copy = QLatin1String(PlanWork) + QStringLiteral("/program.ts");
    EXPECT_EQ(Copied.Steps[0].Command.Program, "ffmpeg");
    // The copy keeps program 102's video and, with a?, any of its audio tracks, without
    // re-encoding, in a transport stream inside the work folder.
    EXPECT_EQ(Copied.Steps[0].Command.Arguments,
              QStringList({"-nostdin", "-v", "error", "-i", "/rec/news.ts", "-map", "0:p:102:v:0",
                           "-map", "0:p:102:a?", "-c", "copy", "-f", "mpegts", "-y", Copy}));
    EXPECT_TRUE(HasWords(Copied.Steps[1].Command.Arguments, {"-i", Copy, "-o", PlanOutput}));
}
