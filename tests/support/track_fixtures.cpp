/*
 * Builds fixture streams that the project's own encoder path cannot make, by running the ffmpeg,
 * spumux, dvdauthor and ffprobe tools. Each function writes its output in one pass and throws
 * std::runtime_error when a tool fails. The subtitled and DVB fixtures build on
 * WriteTwoTrackProgramStream, so its tracks (AC-3 first, MP2 second, then the subpicture) are the
 * ones the later files describe.
 */
#include "track_fixtures.h"

#include "test_dvd.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {

// "-v error" keeps ffmpeg's log to errors, and "-y" overwrites an existing output, so a rerun into
// the same folder does not stop at ffmpeg's prompt.
const QStringList Quiet{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};

// Each call adds one lavfi input, so inputs are numbered in the order they are added (0, 1, 2),
// which is what the "-map" and "[1]" references below count on.
QStringList Input(const QString& Filter) {
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), Filter};
}

// Throws on an open failure and on a short write alike.
void WriteText(const QString& FileName, const QByteArray& Text) {
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Text) != Text.size())
        throw std::runtime_error("cannot write " + FileName.toStdString());
}

} // namespace

// Three seconds of 720x576 25 f/s video flagged 16:9, an AC-3 5.1 track and an MP2 stereo track,
// muxed as DVD. Nothing here creates Folder, which must exist when Subtitle is set.
void WriteTwoTrackProgramStream(const QString& Folder, const QString& FileName, bool Subtitle) {
    const QDir Dir(Folder);
    // With a subtitle, the muxed stream is only an intermediate in Folder, and spumux writes
    // FileName from it.
    const QString Plain = Subtitle ? Dir.filePath(QStringLiteral("plain.mpg")) : FileName;
    // The pan filter copies the mono 440 Hz tone into all six channels, giving the AC-3 track its
    // 5.1 layout; the 880 Hz tone becomes the MP2 track, with its channel count set to 2.
    RunTool(QStringLiteral("ffmpeg"),
            Quiet + Input(QStringLiteral("testsrc=size=720x576:rate=25:d=3")) +
                Input(QStringLiteral("sine=f=440:d=3:r=48000")) +
                Input(QStringLiteral("sine=f=880:d=3:r=48000")) +
                QStringList{QStringLiteral("-filter_complex"),
                            QStringLiteral("[1]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0[a]"),
                            "-map",
                            "0",
                            "-map",
                            "[a]",
                            "-map",
                            "2",
                            "-c:v",
                            "mpeg2video",
                            "-b:v",
                            "3M",
                            "-aspect",
                            "16:9",
                            "-c:a:0",
                            "ac3",
                            "-b:a:0",
                            "448k",
                            "-c:a:1",
                            "mp2",
                            "-b:a:1",
                            "192k",
                            "-ac:a:1",
                            "2",
                            "-f",
                            "dvd",
                            Plain});
    if (!Subtitle)
        return;
    // A palette picture of one colour, shown from 0.5 s to 2 s.
    const QString Picture = Dir.filePath(QStringLiteral("sub.png"));
    // One frame, written as an 8-bit palette picture, is all the subpicture needs.
    RunTool(QStringLiteral("ffmpeg"),
            Quiet + Input(QStringLiteral("color=c=white:s=200x50,format=pal8")) +
                QStringList{"-frames:v", "1", Picture});
    const QString Xml = Dir.filePath(QStringLiteral("sub.xml"));
    // The shown span, 0.5 s to 2 s, lies inside the three seconds of video.
    WriteText(Xml, "<subpictures><stream><spu start=\"00:00:00.5\" end=\"00:00:02.0\" image=\"" +
                       Picture.toUtf8() + "\"/></stream></subpictures>");
    // spumux reads the program stream on standard input and writes the subtitled one on standard
    // output. The wait has no timeout, and a failure carries its error output.
    QProcess Spumux;
    Spumux.setStandardInputFile(Plain);
    Spumux.setStandardOutputFile(FileName);
    Spumux.start(QStringLiteral("spumux"), {Xml});
    if (!Spumux.waitForFinished(-1) || Spumux.exitStatus() != QProcess::NormalExit ||
        Spumux.exitCode() != 0)
        throw std::runtime_error("spumux failed: " + Spumux.readAllStandardError().toStdString());
}

// Creates Folder first, since the subtitled stream's intermediates go into it. The audio tags
// follow the stream's track order: en for the AC-3 track, de for the MP2 track. The chapters sit
// at 0, 1 s and 2 s of the three-second title.
void WriteTwoLanguageDisc(const QString& Folder) {
    QDir().mkpath(Folder);
    const QString Stream = QDir(Folder).filePath(QStringLiteral("title.mpg"));
    WriteTwoTrackProgramStream(Folder, Stream, true);
    const QString Xml = QDir(Folder).filePath(QStringLiteral("dvd.xml"));
    WriteText(Xml, "<dvdauthor dest=\"" + Folder.toUtf8() +
                       "\"><vmgm/><titleset><titles><audio lang=\"en\"/><audio lang=\"de\"/>"
                       "<subpicture lang=\"de\"/><pgc><vob file=\"" +
                       Stream.toUtf8() +
                       "\" chapters=\"0,0:01,0:02\"/></pgc></titles></titleset></dvdauthor>");
    QProcess Author;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // Gives dvdauthor PAL as its video format, matching the 720x576, 25 f/s stream.
    Environment.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    Author.setProcessEnvironment(Environment);
    Author.start(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), Xml});
    if (!Author.waitForFinished(-1) || Author.exitStatus() != QProcess::NormalExit ||
        Author.exitCode() != 0)
        throw std::runtime_error("dvdauthor failed: " +
                                 Author.readAllStandardError().toStdString());
}

// The six maps give output streams 0 to 5: video, AC-3 5.1 (440 Hz, eng), MP2 (880 Hz, ger),
// video, AAC (440 Hz, fra), E-AC-3 5.1 (880 Hz, deu). Audio index a:2 is therefore output stream
// 4. Program 101 carries streams 0 to 2 and program 102 carries streams 3 to 5, so both programs
// hold a German track, tagged with the two ISO 639-2 codes ger and deu.
void WriteTwoProgramRecording(const QString& FileName) {
    RunTool(QStringLiteral("ffmpeg"),
            Quiet + Input(QStringLiteral("testsrc=size=320x240:rate=25:d=2")) +
                Input(QStringLiteral("sine=f=440:d=2:r=48000")) +
                Input(QStringLiteral("sine=f=880:d=2:r=48000")) +
                QStringList{"-map",
                            "0",
                            "-map",
                            "1",
                            "-map",
                            "2",
                            "-map",
                            "0",
                            "-map",
                            "1",
                            "-map",
                            "2",
                            "-c:v",
                            "mpeg2video",
                            "-c:a:0",
                            "ac3",
                            "-b:a:0",
                            "384k",
                            "-ac:a:0",
                            "6",
                            "-c:a:1",
                            "mp2",
                            "-b:a:1",
                            "192k",
                            "-c:a:2",
                            "aac",
                            "-b:a:2",
                            "128k",
                            "-c:a:3",
                            "eac3",
                            "-b:a:3",
                            "256k",
                            "-ac:a:3",
                            "6",
                            "-metadata:s:a:0",
                            "language=eng",
                            "-metadata:s:a:1",
                            "language=ger",
                            "-metadata:s:a:2",
                            "language=fra",
                            "-metadata:s:a:3",
                            "language=deu",
                            "-program",
                            "program_num=101:st=0:st=1:st=2",
                            "-program",
                            "program_num=102:st=3:st=4:st=5",
                            "-f",
                            "mpegts",
                            FileName});
}

// Folder must already exist, since the intermediate subpictures.mpg goes into it.
void WriteDvbSubtitleRecording(const QString& Folder, const QString& FileName) {
    const QString Stream = QDir(Folder).filePath(QStringLiteral("subpictures.mpg"));
    WriteTwoTrackProgramStream(Folder, Stream, true);
    // The ffmpeg tool turns the DVD's subpictures into DVB subtitles: both are pictures.
    RunTool(QStringLiteral("ffmpeg"),
            Quiet + QStringList{"-i", Stream, "-map", "0:v", "-map", "0:a", "-map", "0:s", "-c:v",
                                "copy", "-c:a", "copy", "-c:s", "dvbsub", "-metadata:s:s:0",
                                "language=ger", "-f", "mpegts", FileName});
}

// ffmpeg's DTS encoder is experimental, so "-strict -2" is needed to use it. The second track is
// stereo DVD LPCM.
void WriteDtsLpcmProgramStream(const QString& FileName) {
    RunTool(QStringLiteral("ffmpeg"),
            Quiet + Input(QStringLiteral("testsrc=size=352x288:rate=25:d=2")) +
                Input(QStringLiteral("sine=f=440:d=2:r=48000")) +
                Input(QStringLiteral("sine=f=880:d=2:r=48000")) +
                QStringList{"-map",    "0",          "-map",   "1",       "-map",    "2",
                            "-c:v",    "mpeg2video", "-c:a:0", "dca",     "-strict", "-2",
                            "-ac:a:0", "6",          "-c:a:1", "pcm_dvd", "-ac:a:1", "2",
                            "-f",      "vob",        FileName});
}

// Returns ffprobe's JSON listing of the file's programs and streams, as RunTool hands it back.
QByteArray ProbeStreamsJson(const QString& FileName) {
    return RunTool(QStringLiteral("ffprobe"),
                   {"-v", "error", "-show_programs", "-show_streams", "-of", "json", FileName});
}
