/*
 * Helpers for encode tests that run real tools. They build a letterboxed test video and its
 * matching job, probe encoded files with ffprobe, and take frames from the output with ffmpeg and
 * from the source with TMPEG2Decoder. The usual path is: SourceFrame, then Preview to crop and
 * scale it, then WorstBlockDifference against EncodedFrame. Other helpers run scripts, split a
 * stream into pack-aligned parts, list folders and write silent WAV files.
 */
#include "encode_fixture.h"

#include "bitrate/bitrate.h"
#include "output/job_parts.h"
#include "output/script_files.h"
#include "video/mpeg2_decoder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// 200 frames at 25 fps last 8 s; the bars take 32 rows at each end of the 288.
TTestVideoSpec LetterboxedSpec() {
    TTestVideoSpec Spec;
    Spec.Width = 352;
    Spec.Height = 288;
    Spec.Frames = 200;
    Spec.BarTop = 32;
    Spec.BarBottom = 32;
    Spec.WithAudio = true;
    return Spec;
}

EncodeJob LetterboxedJob(const QString& File, const TTestVideoSpec& Spec, double TargetMB) {
    EncodeJob Job;
    Job.Source.Kind = SourceKind::ProgramStream;
    Job.Source.Path = File;
    Job.Source.Files = {File};
    Job.Source.Width = Spec.Width;
    Job.Source.Height = Spec.Height;
    Job.Source.FrameRate = Fraction(25, 1);
    // The crop removes exactly the bars and leaves 224 rows, which are scaled to 320 x 208.
    Job.Crop = {0, 0, Spec.BarTop, Spec.BarBottom};
    Job.Size = {320, 208, Resizer::Bicubic};

    // Integer division drops any frames beyond whole seconds.
    const int Seconds = Spec.Frames / 25;
    BitrateInput In;
    In.Seconds = Seconds;
    In.Audio = 128;
    In.SizeMB = TargetMB;
    In.FrameRate = Fraction(25, 1);
    In.Overhead.Audio = AudioChunking::Mp3Vbr48;
    // The video bitrate is what remains of the target size after 128 kbit/s of MP3 audio and its
    // overhead.
    Job.Bitrate = {GetVideoBitrate(GetVideoSizeKB(In), Seconds), 128, TargetMB};
    return Job;
}

VideoProbe ProbeVideo(const QString& File) {
    VideoProbe Probe;
    // Each value comes on its own line with no key; -count_frames decodes the whole stream so
    // nb_read_frames is filled.
    const auto Entries = [&File](const char* Stream, const char* Fields) {
        const ProgramRun Run = RunProgram(
            QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-select_streams"), QLatin1String(Stream),
             QStringLiteral("-show_entries"), QLatin1String(Fields), QStringLiteral("-of"),
             QStringLiteral("default=noprint_wrappers=1:nokey=1"), File});
        EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString();
        return QString::fromUtf8(Run.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // ffprobe writes the fields in its own order: width, height, r_frame_rate, nb_read_frames.
    const QStringList Video = Entries("v:0", "stream=width,height,r_frame_rate,nb_read_frames");
    // Anything other than four values leaves the probe's defaults, which the caller's checks then
    // report.
    if (Video.size() == 4) {
        Probe.Width = Video[0].toInt();
        Probe.Height = Video[1].toInt();
        Probe.FrameRate = Video[2];
        Probe.Frames = Video[3].toLongLong();
    }
    const QStringList Audio = Entries("a:0", "stream=sample_rate");
    if (!Audio.isEmpty())
        Probe.AudioSampleRate = Audio[0].toInt();
    return Probe;
}

void ExpectEncoded(const QString& File, const EncodeJob& Job, const char* FrameRate, qint64 Frames,
                   int AudioSampleRate) {
    const VideoProbe Probe = ProbeVideo(File);
    EXPECT_EQ(Probe.Width, Job.Size.Width);
    EXPECT_EQ(Probe.Height, Job.Size.Height);
    EXPECT_EQ(Probe.FrameRate, QLatin1String(FrameRate));
    EXPECT_EQ(Probe.Frames, Frames);
    EXPECT_EQ(Probe.AudioSampleRate, AudioSampleRate);
}

qint64 StreamBytes(const QString& File, const char* Stream) {
    const ProgramRun Run = RunProgram(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QLatin1String(Stream), QStringLiteral("-show_entries"), QStringLiteral("packet=size"),
         QStringLiteral("-of"), QStringLiteral("csv=p=0"), File});
    EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString();
    qint64 Bytes = 0;
    // Each packet size is on its own line; the empty last line converts to 0 and adds nothing.
    for (const QByteArray& Line : Run.Out.split('\n'))
        Bytes += Line.toLongLong();
    return Bytes;
}

QImage FirstFrame(const QString& File, int Width, int Height) {
    return EncodedFrame(File, Width, Height, 0);
}

QImage EncodedFrame(const QString& File, int Width, int Height, qint64 Index) {
    const ProgramRun Run =
        RunProgram(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), File,
                    QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(Index),
                    QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                    QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                    QStringLiteral("-")});
    EXPECT_TRUE(Run.Ok()) << Run.Err.toStdString();
    // A 320 x 208 frame must be exactly 199680 bytes. Any other size gives a null image, which
    // WorstBlockDifference scores as 255.
    if (Run.Out.size() != qsizetype(Width) * Height * 3)
        return {};
    QImage Picture(Width, Height, QImage::Format_RGB888);
    for (int Y = 0; Y < Height; ++Y)
        std::copy_n(Run.Out.constData() + qsizetype(Y) * Width * 3, Width * 3, Picture.scanLine(Y));
    return Picture;
}

QImage SourceFrame(const QString& File, int Number) {
    TMPEG2Decoder Decoder;
    Decoder.Open(File);
    Decoder.SetPixelFormat(1);
    // Number - 1 frames are skipped before one is taken.
    Decoder.Skip(Number - 1);
    const uint8_t* Bgr = Decoder.GetFrame();
    const int W = Decoder.FrameInfo.Width, H = Decoder.FrameInfo.Height;
    QImage Picture(W, H, QImage::Format_RGB888);
    if (!Bgr)
        return {};
    for (int Y = 0; Y < H; ++Y) {
        // Rows are read from last to first and bytes 0 and 2 swapped, which turns bottom-up BGR
        // rows into top-down RGB.
        const uint8_t* Row = Bgr + qsizetype(H - 1 - Y) * W * 3;
        uchar* Line = Picture.scanLine(Y);
        for (int X = 0; X < W; ++X) {
            Line[X * 3] = Row[X * 3 + 2];
            Line[X * 3 + 1] = Row[X * 3 + 1];
            Line[X * 3 + 2] = Row[X * 3];
        }
    }
    return Picture;
}

QImage Preview(const QImage& Frame, const EncodeJob& Job) {
    // Cropping and smooth-scaling the source frame to the job's size gives the picture the encoder
    // should produce.
    const PictureArea Area = CroppedArea(Job);
    return Frame.copy(Area.Left, Area.Top, Area.Width, Area.Height)
        .scaled(Job.Size.Width, Job.Size.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int WorstBlockDifference(const QImage& A, const QImage& B) {
    if (A.size() != B.size() || A.isNull())
        return 255;
    const auto Luma = [](QRgb P) {
        // These are BT.601 luma weights in thousandths.
        return (299 * qRed(P) + 587 * qGreen(P) + 114 * qBlue(P)) / 1000;
    };
    int Worst = 0;
    // Each full 8 x 8 block is scored by its mean absolute luma difference, and the worst block
    // wins; 320 x 208 gives 40 x 26 blocks. Partial blocks at the edges are skipped.
    for (int BY = 0; BY + 8 <= A.height(); BY += 8)
        for (int BX = 0; BX + 8 <= A.width(); BX += 8) {
            int Sum = 0;
            for (int Y = BY; Y < BY + 8; ++Y)
                for (int X = BX; X < BX + 8; ++X)
                    Sum += std::abs(Luma(A.pixel(X, Y)) - Luma(B.pixel(X, Y)));
            Worst = std::max(Worst, Sum / 64);
        }
    return Worst;
}

ProgramRun RunScript(const QString& Folder, const QString& Name, const QString& Text) {
    const QString Path = QDir(Folder).filePath(Name);
    WriteScript(Path, Text, true);
    return RunProgram(Path, {}, Folder);
}

void SplitFile(const QString& File, const QStringList& Names) {
    QFile In(File);
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    const QByteArray Bytes = In.readAll();
    const qsizetype Packs = Bytes.size() / 2048;
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Names.size(); ++I) {
        // Ends fall on whole 2048-byte packs: 10 packs over 3 names end at packs 3 and 6, and the
        // last part takes the rest, including any partial pack.
        const qsizetype End =
            I + 1 == Names.size() ? Bytes.size() : Packs * (I + 1) / Names.size() * 2048;
        WriteTestFile(Names[I], Bytes.mid(Start, End - Start));
        Start = End;
    }
}

QStringList Listing(const QString& Folder) {
    // Hidden and system entries are included, and . and .. are left out, so any leftover file
    // shows up.
    return QDir(Folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void WriteSilentWav(const QString& File, int Seconds, int Rate) {
    // 16-bit stereo takes 4 bytes per sample frame: 8 s at 48000 Hz is 1536000 bytes.
    const quint32 Data = quint32(Seconds) * quint32(Rate) * 4;
    QByteArray Bytes;
    const auto Put32 = [&Bytes](quint32 V) {
        const quint32 Le = qToLittleEndian(V);
        Bytes.append(reinterpret_cast<const char*>(&Le), 4);
    };
    const auto Put16 = [&Bytes](quint16 V) {
        const quint16 Le = qToLittleEndian(V);
        Bytes.append(reinterpret_cast<const char*>(&Le), 2);
    };
    Bytes += "RIFF";
    // The 36 covers WAVE, the 24-byte fmt chunk and the 8-byte data header.
    Put32(36 + Data);
    Bytes += "WAVEfmt ";
    Put32(16);
    Put16(1); // PCM
    Put16(2);
    Put32(quint32(Rate));
    // The byte rate is Rate * 4, and the block align below is 4, for two channels of 16 bits.
    Put32(quint32(Rate) * 4);
    Put16(4);
    Put16(16);
    Bytes += "data";
    Put32(Data);
    Bytes += QByteArray(qsizetype(Data), '\0');
    WriteTestFile(File, Bytes);
}
