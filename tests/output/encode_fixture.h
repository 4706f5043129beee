#pragma once

// What the encode tests share: a short letterboxed source made by the test-video generator,
// the job on it, running a written script for real, and what ffprobe and ffmpeg read from the
// file it wrote.

#include "core/encode_job.h"
#include "program_run.h"
#include "test_video.h"

#include <QImage>
#include <QString>
#include <QStringList>

// 8 seconds of 352 x 288 at 25 f/s with MP2 sound and black bars of 32 lines above and below.
TTestVideoSpec LetterboxedSpec();

// A job on the program stream File of Spec: the bars cropped, resized to 320 x 208 with the
// bicubic resampler, the video bitrate that fills TargetMB with 128 kbit/s of 48 kHz MP3 in an
// AVI file, as the bitrate calculator computes it.
EncodeJob LetterboxedJob(const QString& File, const TTestVideoSpec& Spec, double TargetMB);

struct VideoProbe {
    int Width = 0, Height = 0;
    QString FrameRate; // "25/1"
    qint64 Frames = -1;
    int AudioSampleRate = 0; // 0 without sound
};
// What ffprobe reads from the first video and audio streams of File, frames counted.
VideoProbe ProbeVideo(const QString& File);

// File has the frame size of Job, FrameRate ("25/1"), Frames frames and sound at
// AudioSampleRate.
void ExpectEncoded(const QString& File, const EncodeJob& Job, const char* FrameRate, qint64 Frames,
                   int AudioSampleRate);

// The bytes of the packets of File's stream Stream ("v:0").
qint64 StreamBytes(const QString& File, const char* Stream);

// The first frame of File as ffmpeg decodes it, in RGB.
QImage FirstFrame(const QString& File, int Width, int Height);
// Frame Index (0 first) of File as ffmpeg decodes it, in RGB; null where there is none.
QImage EncodedFrame(const QString& File, int Width, int Height, qint64 Index);
// Frame Number (1 first) of an MPEG-2 stream as the crop window's decoder shows it.
QImage SourceFrame(const QString& File, int Number);
// The crop window's preview of Frame: the margins of Job cut away, stretched to its size.
QImage Preview(const QImage& Frame, const EncodeJob& Job);
// The largest mean luma difference over the 8 x 8 blocks of two pictures of one size: small
// for the same picture after a lossy encode, large where a block shows something else.
int WorstBlockDifference(const QImage& A, const QImage& B);

// Writes Text as the executable script Name in Folder and runs it from there.
ProgramRun RunScript(const QString& Folder, const QString& Name, const QString& Text);

// Splits File into Names (in order), cut at 2048-byte packs as a DVD splits its VOBs.
void SplitFile(const QString& File, const QStringList& Names);

// Every entry of Folder, hidden ones included, in name order.
QStringList Listing(const QString& Folder);

// Seconds of silent 16-bit stereo PCM at Rate as a WAV file.
void WriteSilentWav(const QString& File, int Seconds, int Rate);
