#pragma once

#include "core/encode_job.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What every output writer reads from an encode job, checked in one place so
// the four formats crop, resize and refuse alike.

// The part of the source picture the resizer takes.
struct PictureArea {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Cropped = false; // false: the whole picture, no crop is written
};

// The crop of Job as every format writes it: odd margins raised to the next
// even number (the chroma of the source is subsampled), so all formats take
// the same picture; the whole picture when all margins are 0. Raises
// KadrelError when the margins leave no picture.
PictureArea CroppedArea(const EncodeJob& Job);

// Pattern with %1 to %4 replaced by the left, top, width and height of the
// crop of Job; empty when nothing is cropped.
QString CropText(const EncodeJob& Job, const QString& Pattern);

// The pixel aspect of an anamorphic encode, which keeps the cropped
// picture's pixels: the one that shows them in the shape of the chosen
// frame size.
Fraction AnamorphicPixel(const EncodeJob& Job);

// The frame an encode of Job writes: the chosen frame size, or for an
// anamorphic encode of a source of known size the cropped picture's pixels.
QSize EncodedFrame(const EncodeJob& Job);

// Raises KadrelError unless Job has a frame size to resize to.
void CheckFrameSize(const EncodeJob& Job);

// The video files the encoding programs read, in playing order: the job's
// files, or for a single-file source without a list the file opened. Raises
// KadrelError for a source that is no video or whose files are not known,
// and for a DVD title, whose VOB files hold other titles too (it is read
// through TitleStreamWords).
QStringList VideoFiles(const SourceInfo& Source);

// The command that writes the DVD title Source (Kind DvdTitle) to its standard output as one
// MPEG stream, exactly its cells in playing order: this program's stream command, by its
// absolute path. Each word is unquoted; the writers quote them for their language.
QStringList TitleStreamWords(const SourceInfo& Source);

// True where Source is a recording of several programs and the encoding program must be given
// the chosen one alone (Source.Title): HandBrake and FFMS2 read a stream's first.
bool NeedsProgramCopy(const SourceInfo& Source);
// The ffmpeg command that copies program Source.Title of the recording Source, its video and
// sound unchanged, as a transport stream to the output named after these words.
QStringList ProgramCopyWords(const SourceInfo& Source);

// True where the last pass of an encode of Job names its bitrate as {rate} and runs
// again at a corrected one when the file misses its target (CorrectedKbps): wherever
// the job has a target size and a running time to correct the rate by.
bool RunsAgainToLand(const EncodeJob& Job);

// The encoder's own parameters (key=value, joined by ':') that hold Video's encoder to
// the bitrate it is given; empty where its defaults do.
QString RateParameters(VideoCodec Video);

// Raises KadrelError unless Job has a video bitrate to encode at.
void CheckVideoBitrate(const EncodeJob& Job);

// The rate the encode is written at: the job's (a listed "29.97" as the
// 30000/1001 it stands for), or where the job names none the source's after
// its scan handling (24000/1001 for telecined film).
// Where it differs from the source's, the encoding programs drop or repeat
// frames to reach it.
Fraction OutputRate(const EncodeJob& Job);
