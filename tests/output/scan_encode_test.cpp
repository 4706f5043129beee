// The written commands on interlaced and telecined sources, run for real: the encodes come out
// progressive, at the rate the scan handling gives, with the frames the film has.

#include "core/scan_handling.h"
#include "encode_fixture.h"
#include "handbrake_job.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "qt_printers.h"
#include "source/source_probe.h"
#include "video/scan_type.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Four seconds of the ffmpeg tool's moving test picture at Rate through Filter as MPEG-2 in a
// VOB, coded with Flags.
void EncodeSource(const QString& File, const char* Rate, const QString& Filter,
                  const QStringList& Flags = {}) {
    QStringList Arguments{QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-y"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("testsrc2=s=320x240:d=4:r=") + QLatin1String(Rate),
                          QStringLiteral("-vf"),
                          Filter};
    Arguments << Flags << QStringLiteral("-c:v") << QStringLiteral("mpeg2video")
              << QStringLiteral("-b:v") << QStringLiteral("4M") << QStringLiteral("-f")
              << QStringLiteral("vob") << File;
    const ProgramRun Run = RunProgram(QStringLiteral("ffmpeg"), Arguments);
    ASSERT_TRUE(Run.Ok()) << Run.Err.toStdString();
}

// The most combed frame of File as ffmpeg decodes it (its share of combed pixels).
double WorstCombing(const QString& File, int Width, int Height) {
    const ProgramRun Run =
        RunProgram(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), File,
                    QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                    QStringLiteral("gray"), QStringLiteral("-")});
    EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString();
    const qsizetype Size = qsizetype(Width) * Height;
    double Worst = 0;
    for (qsizetype At = 0; At + Size <= Run.Out.size(); At += Size) {
        LumaPicture Frame{.Width = Width, .Height = Height};
        Frame.Y.assign(Run.Out.begin() + At, Run.Out.begin() + At + Size);
        Worst = std::max(Worst, CombedShare(Frame, Frame));
    }
    return Worst;
}

// Whole frames of the test picture comb less than this, combed ones clearly more.
constexpr double WholeFrames = 0.02;

class ScanEncode : public testing::Test {
protected:
    // The job on File as the source probe opens it, at its own size, without sound.
    static EncodeJob JobOn(const QString& File) {
        EncodeJob Job;
        Job.Source = ProbeSource(File, SourceKind::ProgramStream);
        Job.Size = {Job.Source.Width, Job.Source.Height, Resizer::Bicubic};
        Job.Bitrate = {1500, 0, 0};
        return Job;
    }
    QTemporaryDir Dir;
};

} // namespace

// Interlaced video deinterlaced at its rate, a telecined film matched back into its 96
// frames at 23.976, soft-telecined film encoded at its film rate: by both commands, every
// frame whole.
TEST_F(ScanEncode, TheCommandsWriteProgressiveVideoAtTheOutputRate) {
    const QString Interlaced = Dir.filePath(QStringLiteral("interlaced.vob"));
    EncodeSource(Interlaced, "50", QStringLiteral("interlace=scan=tff"),
                 {QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"), QStringLiteral("-top"),
                  QStringLiteral("1")});
    const QString Telecined = Dir.filePath(QStringLiteral("telecined.vob"));
    EncodeSource(Telecined, "24000/1001", QStringLiteral("telecine"));
    const QString Pulldown = Dir.filePath(QStringLiteral("pulldown.vob"));
    WriteTestVideo(Pulldown, {.Width = 320,
                              .Height = 240,
                              .FrameRate = TTestFrameRate::Fps23_976,
                              .Frames = 96,
                              .SoftTelecine = true});
    const struct {
        QString Source;
        ScanType Scan;
        ScanHandling Handling;
        const char* Rate;
        qint64 Frames;
    } Sources[] = {
        {Interlaced, ScanType::InterlacedTff, ScanHandling::Deinterlace, "25/1", 100},
        {Telecined, ScanType::HardTelecine, ScanHandling::InverseTelecine, "24000/1001", 96},
        {Pulldown, ScanType::SoftTelecine, ScanHandling::FilmRate, "24000/1001", 96},
    };
    using Writer = std::function<QString(const EncodeJob&, const QString&)>;
    const struct {
        const char* Name;
        Writer Write;
        const char* Extension;
        // Frames more than the film has that an inverse telecine may give: HandBrake's pullup
        // needs a few fields to lock on to the pattern, and may pass one frame twice first.
        qint64 TelecineSlack;
    } Writers[] = {{"ffmpeg", FfmpegCommandText, ".avi", 0},
                   {"handbrake", HandBrakeText, ".mkv", 1}};
    for (const auto& Source : Sources) {
        const EncodeJob Job = JobOn(Source.Source);
        const std::string Name = Source.Source.toStdString();
        ASSERT_EQ(ScanTypeName(Job.Source.Scan), ScanTypeName(Source.Scan)) << Name;
        EXPECT_EQ(ChosenScanHandling(Job), Source.Handling) << Name;
        for (const auto& Each : Writers) {
            const QString Script =
                Dir.filePath(QFileInfo(Source.Source).baseName() + QLatin1Char('_') +
                             QLatin1String(Each.Name) + QStringLiteral(".sh"));
            const ProgramRun Run =
                RunScript(Dir.path(), QFileInfo(Script).fileName(), Each.Write(Job, Script));
            ASSERT_TRUE(Run.Ok()) << Each.Name << ' ' << Name << Run.Err.toStdString();
            const QString Encoded = Script.chopped(3) + QLatin1String(Each.Extension);
            const VideoProbe Probe = ProbeVideo(Encoded);
            EXPECT_EQ(Probe.FrameRate, QLatin1String(Source.Rate)) << Each.Name << ' ' << Name;
            const qint64 Slack =
                Source.Handling == ScanHandling::InverseTelecine ? Each.TelecineSlack : 0;
            EXPECT_NEAR(Probe.Frames, Source.Frames, Slack) << Each.Name << ' ' << Name;
            EXPECT_LT(WorstCombing(Encoded, Job.Size.Width, Job.Size.Height), WholeFrames)
                << Each.Name << ' ' << Name;
        }
    }
    // The interlaced and telecined sources had combed frames to mend; the film's own fine
    // lines comb about half as much as the line drawn.
    EXPECT_GT(WorstCombing(Interlaced, 320, 240), 1.5 * WholeFrames);
    EXPECT_GT(WorstCombing(Telecined, 320, 240), 1.5 * WholeFrames);
}
