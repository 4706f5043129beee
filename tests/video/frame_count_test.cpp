// The whole-file scan's frames and running time against ffprobe's decoded count, on the kinds
// of stream Kadrel opens, and on streams cut where no decoder can show every picture.

#include "source/source_probe.h"
#include "video/mpeg2_decoder.h"
#include "video/video_duration.h"

#include "qt_printers.h"
#include "test_video.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The frames ffmpeg's decoder gives of a file's first video stream (of a transport stream,
// that of program Program), as `ffprobe -count_frames` counts them; -1 when it fails.
qint64 FfprobeFrames(const QString& Path, int Program = 0) {
    const QString Stream =
        Program > 0 ? QStringLiteral("p:%1:v:0").arg(Program) : QStringLiteral("v:0");
    QProcess Probe;
    Probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), Stream, QStringLiteral("-show_entries"),
                 QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1:nokey=1"), Path});
    if (!Probe.waitForFinished(-1) || Probe.exitCode() != 0)
        return -1;
    // A transport stream's stream is printed under its program too: the first line.
    bool Ok = false;
    const qint64 Frames = Probe.readAllStandardOutput().split('\n').value(0).toLongLong(&Ok);
    return Ok ? Frames : -1;
}

// Runs the ffmpeg tool with Arguments; false when it fails.
bool RunFfmpeg(const QStringList& Arguments) {
    QProcess Tool;
    Tool.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                   Arguments);
    return Tool.waitForFinished(-1) && Tool.exitCode() == 0;
}

// The frames the decoder delivers reading from the start to the end, as stepping through
// the crop window does.
qint64 DecodedFrames(const QString& Path) {
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    qint64 Frames = 0;
    while (Decoder.GetFrame())
        ++Frames;
    return Frames;
}

TTestVideoSpec Small(TTestFrameRate Rate, int Frames) {
    return {.Width = 176, .Height = 144, .FrameRate = Rate, .Frames = Frames};
}

class FrameCount : public testing::Test {
protected:
    QString Path(const char* Name) const { return Dir.filePath(QLatin1String(Name)); }
    QString Make(const char* Name, const TTestVideoSpec& Spec) const {
        WriteTestVideo(Path(Name), Spec);
        return Path(Name);
    }
    QTemporaryDir Dir;
};

} // namespace

// Whole files of every kind, and the GOP shapes DVDs and recorders write: the frames are
// ffprobe's decoded count, the seconds those frames at the coded rate.
TEST_F(FrameCount, WholeFilesCountAsFfprobeDecodesThem) {
    TTestVideoSpec OpenGop = Small(TTestFrameRate::Fps25, 100);
    OpenGop.Gop = TTestGop::Open;
    TTestVideoSpec Leading = Small(TTestFrameRate::Fps29_97, 90);
    Leading.Gop = TTestGop::Open;
    Leading.LeadingBFrames = true;
    TTestVideoSpec Elementary = Small(TTestFrameRate::Fps29_97, 133);
    Elementary.Container = TTestContainer::Elementary;
    TTestVideoSpec Recording = Small(TTestFrameRate::Fps25, 61);
    Recording.Container = TTestContainer::Transport;
    Recording.WithAudio = true;
    TTestVideoSpec Interlaced = Small(TTestFrameRate::Fps25, 50);
    Interlaced.Interlaced = true;
    TTestVideoSpec Film = Small(TTestFrameRate::Fps23_976, 240);
    const struct {
        const char* Name;
        TTestVideoSpec Spec;
    } Cases[] = {{"open.vob", OpenGop},          {"leading.vob", Leading},
                 {"bare.m2v", Elementary},       {"recording.ts", Recording},
                 {"interlaced.vob", Interlaced}, {"film.mpg", Film}};
    for (const auto& Case : Cases) {
        const QString File = Make(Case.Name, Case.Spec);
        const DurationScan Scan = ScanVideoDuration(File);
        EXPECT_EQ(Scan.Frames, FfprobeFrames(File)) << Case.Name;
        EXPECT_EQ(Scan.Frames, Case.Spec.Frames) << Case.Name;
        EXPECT_EQ(Scan.Census.Unshowable, 0) << Case.Name;
        EXPECT_DOUBLE_EQ(Scan.Seconds, Scan.Frames / Scan.FrameRate.value()) << Case.Name;
        EXPECT_EQ(DecodedFrames(File), Scan.Frames) << Case.Name;
    }
}

// Soft-telecined film: ffprobe counts the film's pictures; they last their repeated fields
// too, 1.25 frames of the coded 29.97 f/s each, which is the film's rate.
TEST_F(FrameCount, SoftTelecinedFilmCountsItsPicturesAtTheFilmRate) {
    TTestVideoSpec Spec = Small(TTestFrameRate::Fps23_976, 96);
    Spec.SoftTelecine = true;
    const QString File = Make("pulldown.vob", Spec);
    const DurationScan Scan = ScanVideoDuration(File);
    EXPECT_EQ(Scan.Frames, FfprobeFrames(File));
    EXPECT_EQ(Scan.Frames, 96);
    EXPECT_EQ(Scan.FrameRate, Fraction(30000, 1001));
    EXPECT_EQ(Scan.Census.Repeated, 48);
    EXPECT_DOUBLE_EQ(Scan.Seconds, 96 * 1001 / 24000.0);
}

// Every program of a multiplex is counted on its own.
TEST_F(FrameCount, EachProgramOfAMultiplexCountsItsOwnFrames) {
    TTestVideoSpec Spec = Small(TTestFrameRate::Fps25, 75);
    Spec.Container = TTestContainer::Transport;
    Spec.Programs = {{.Number = 21}, {.Number = 22, .FirstCode = 301}};
    const QString File = Make("multiplex.ts", Spec);
    for (const int Program : {21, 22}) {
        const DurationScan Scan = ScanVideoDuration(File, Program);
        EXPECT_EQ(Scan.Frames, FfprobeFrames(File, Program)) << Program;
        EXPECT_EQ(Scan.Frames, 75) << Program;
    }
}

namespace {

// The transport stream Stream with every packet of its program tables (the association
// table, PID 0, and the map it names) that comes before its VideoPackets-th video packet
// moved to just after it: a recording started between two maps, as a receiver writes it.
// The stream holds one program, with video only.
QByteArray WithMapAfter(const QByteArray& Stream, int VideoPackets) {
    constexpr int Size = 188;
    const auto Pid = [&](qsizetype At) {
        return (uint8_t(Stream[At + 1]) & 0x1F) << 8 | uint8_t(Stream[At + 2]);
    };
    int MapPid = -1;
    QByteArray Tables, Moved;
    int Video = 0;
    for (qsizetype At = 0; At + Size <= Stream.size(); At += Size) {
        const int Id = Pid(At);
        if (Id == 0 && MapPid < 0) {
            // The association table's first program: its map's PID.
            const qsizetype Section = At + 5 + uint8_t(Stream[At + 4]);
            MapPid = (uint8_t(Stream[Section + 10]) & 0x1F) << 8 | uint8_t(Stream[Section + 11]);
        }
        const bool Table = Id == 0 || Id == MapPid;
        const bool IsVideo = !Table && Id != 0x11 && Id != 0x1FFF;
        if (Table && Video < VideoPackets)
            Tables += Stream.mid(At, Size);
        else
            Moved += Stream.mid(At, Size);
        if (IsVideo && ++Video == VideoPackets)
            Moved += Tables;
    }
    return Moved;
}

} // namespace

// A recording whose first program map comes after several video packets: its program is
// listed, and its frames are those ffprobe decodes.
TEST_F(FrameCount, ARecordingWhoseMapComesLateIsListedAndCounted) {
    TTestVideoSpec Spec = Small(TTestFrameRate::Fps25, 75);
    Spec.Container = TTestContainer::Transport;
    Spec.Programs = {{.Number = 7}};
    QFile Whole(Make("whole.ts", Spec));
    ASSERT_TRUE(Whole.open(QIODevice::ReadOnly));
    const QByteArray Original = Whole.readAll();
    const QByteArray Late = WithMapAfter(Original, 30);
    ASSERT_EQ(Late.size(), Original.size());
    ASSERT_NE(Late.left(188 * 30), Original.left(188 * 30)) << "the tables moved";
    QFile Written(Path("late.ts"));
    ASSERT_TRUE(Written.open(QIODevice::WriteOnly));
    Written.write(Late);
    Written.close();

    const SourceInfo Source = ProbeSource(Written.fileName(), SourceKind::TransportStream);
    ASSERT_EQ(Source.Titles.size(), 1);
    EXPECT_EQ(Source.Titles[0].Number, 7);
    EXPECT_EQ(Source.Title, 7);
    EXPECT_EQ(Source.Frames, FfprobeFrames(Written.fileName()));
    EXPECT_EQ(Source.Titles[0].Frames, Source.Frames);
    EXPECT_EQ(DecodedFrames(Written.fileName()), Source.Frames);
}

// A hard-telecined film and interlaced video made by the ffmpeg tool's own filters: counted as
// ffprobe decodes them.
TEST_F(FrameCount, FfmpegsTelecinedAndInterlacedVideoCountsAsFfprobeDecodesIt) {
    const QString Source = QStringLiteral("testsrc2=s=176x144:r=%1:d=%2");
    const struct {
        const char* Name;
        QString Input;
        QStringList Video;
    } Cases[] = {
        {"telecined.vob",
         Source.arg(QStringLiteral("24000/1001"), QStringLiteral("4")),
         {QStringLiteral("-vf"), QStringLiteral("telecine")}},
        {"fields.vob",
         Source.arg(QStringLiteral("50"), QStringLiteral("4")),
         {QStringLiteral("-vf"), QStringLiteral("interlace=scan=bff"), QStringLiteral("-flags"),
          QStringLiteral("+ilme+ildct"), QStringLiteral("-top"), QStringLiteral("0")}},
    };
    for (const auto& Case : Cases) {
        const QString File = Path(Case.Name);
        ASSERT_TRUE(RunFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"),
                                          QStringLiteral("-i"), Case.Input} +
                              Case.Video +
                              QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"),
                                          QStringLiteral("-f"), QStringLiteral("vob"), File}))
            << Case.Name;
        const DurationScan Scan = ScanVideoDuration(File);
        EXPECT_EQ(Scan.Frames, FfprobeFrames(File)) << Case.Name;
        EXPECT_EQ(Scan.Frames, DecodedFrames(File)) << Case.Name;
    }
}

// A stream cut inside a GOP at its start and through a picture at its end: the pictures
// before the first one a decoder shows are told apart, and the rest count as the decoder
// steps through them, the places of pictures cut off included.
TEST_F(FrameCount, ACutStreamCountsThePicturesTheDecoderShows) {
    TTestVideoSpec Spec = Small(TTestFrameRate::Fps25, 150);
    Spec.Gop = TTestGop::Open;
    Spec.Noise = 8;
    const QString Whole = Make("whole.vob", Spec);
    QFile In(Whole);
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    const QByteArray Bytes = In.readAll();
    // Whole 2048-byte packs from a third of the way in to three quarters of the file, and a
    // picture's tail, as a recorder or a careless cut leaves them.
    const qint64 From = Bytes.size() / 3 / 2048 * 2048;
    const qint64 To = Bytes.size() * 3 / 4 / 2048 * 2048 + 700;
    const QString Cut = Path("cut.vob");
    WriteTestFile(Cut, Bytes.mid(From, To - From));
    const DurationScan Scan = ScanVideoDuration(Cut);
    EXPECT_GT(Scan.Census.Unshowable, 0);
    EXPECT_GT(Scan.Frames, 30);
    EXPECT_LT(Scan.Frames, 150);
    EXPECT_EQ(Scan.Frames, DecodedFrames(Cut));
    // The stream ends inside a GOP whose last anchor came before B-pictures shown ahead of it:
    // the decoder holds the picture before over their places, which ffprobe does not count.
    EXPECT_GT(Scan.Census.Missing, 0);
    EXPECT_EQ(Scan.Frames - Scan.Census.Missing, FfprobeFrames(Cut));
}

// A stream with the headers of a video and not one picture has no video to open, rather than
// one of no frames.
TEST_F(FrameCount, AStreamWithoutPicturesIsRefused) {
    const QString Whole = Make("pictures.vob", Small(TTestFrameRate::Fps25, 50));
    QFile In(Whole);
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    const QByteArray Bytes = In.readAll();
    const QString Headers = Path("headers.vob");
    WriteTestFile(Headers, Bytes.left(Bytes.indexOf(QByteArray("\0\0\1\0", 4))));
    try {
        ScanVideoDuration(Headers);
        ADD_FAILURE() << "a stream without pictures scanned";
    } catch (const EMPEG2Error& Error) {
        EXPECT_TRUE(Error.message().startsWith(QStringLiteral("Unable to open video file: ")))
            << Error.message().toStdString();
    }
}
