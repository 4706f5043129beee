#pragma once

// Test video made by the project's own code: an MPEG-2 program stream (VOB) written with
// libavcodec's MPEG-2 encoder and libavformat's VOB muxer, a transport stream (a broadcast
// recording) from its transport stream muxer, or bare video. Every frame carries a block code
// that tells its number (1 for the first frame in display order), so tests can check seeking
// and durations frame-exactly from the decoded picture alone.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

enum class TTestFrameRate { Fps25, Fps29_97, Fps23_976, Fps50, Fps59_94 };
enum class TTestAspect { Ratio4x3, Ratio16x9 };
enum class TTestGop { Closed, Open };
enum class TTestContainer { Program, Elementary, Transport };
enum class TTestCodec { Mpeg2, H264 };

// A program of a transport stream: a video of the size and rate Spec gives, with codes of its own.
struct TTestProgram {
    int Number = 1;       // its program number (service id)
    QString Service = {}; // its service name; empty: the muxer's own
    TTestCodec Codec = TTestCodec::Mpeg2;
    int FirstCode = 1; // the frame code of its first frame
};
// The colour matrix the sequence display extension signals (Unspecified: no extension).
enum class TTestMatrix { Unspecified, Bt709, Fcc, Smpte240m };

// How a stretch of frames looks unlike the rest of the stream, as scenes of a film do.
enum class TTestLook {
    FullFrame, // the picture opens up to the whole frame: no bars
    Dark,      // a dark picture (a night scene, a fade-in): an eighth of its brightness
    Black,     // nothing but black, without the frame code (a fade between scenes)
    Subtitles, // white text burnt into the bottom bar, apart from the picture
};
struct TTestScene {
    int First = 1, Last = 1; // frame numbers, 1 for the first, both included
    TTestLook Look = TTestLook::FullFrame;
};

struct TTestVideoSpec {
    int Width = 352; // pixels, a multiple of 16 keeps the encoder simple
    int Height = 288;
    TTestFrameRate FrameRate = TTestFrameRate::Fps25;
    TTestAspect Aspect = TTestAspect::Ratio4x3;
    // Interlaced video, top field first, as 576i and 1080i are broadcast.
    bool Interlaced = false;
    int Frames = 50; // frames in the stream
    // GOP structure: a GOP of GopSize frames with BFrames B-frames between anchors. Closed GOPs
    // decode on their own; open GOPs start with B-frames that lean on the GOP before (DVD style).
    TTestGop Gop = TTestGop::Closed;
    int GopSize = 12;
    int BFrames = 2;
    // Letterbox (top, bottom) and pillarbox (left, right) bars of one colour, in pixels. Even
    // sizes keep the bar edges clean in the 4:2:0 chroma planes.
    int BarTop = 0;
    int BarBottom = 0;
    int BarLeft = 0;
    int BarRight = 0;
    QColor BarColor = Qt::black;
    // Pseudo-random noise of up to this many levels either way over the picture area (a quarter
    // of it in the colour planes), new in every frame: film grain, and rows of many colours as
    // real pictures have. 0: the smooth picture alone.
    int Noise = 0;
    // Frames that look unlike the rest; where scenes overlap, the first one listed counts.
    std::vector<TTestScene> Scenes = {};
    // 0: constant quantiser, the smallest files. Otherwise a constant bitrate in kbit/s (the
    // encoder stuffs to keep it), when the byte size of a stretch of time matters.
    int BitRateKbit = 0;
    bool WithVideo = true;  // false: a program stream with the audio track only
    bool WithAudio = false; // an MP2 audio track beside the video, as on a DVD

    // What libavcodec's encoder does not write by itself, made by editing its packets:
    // Elementary: the bare video (.m2v), no program stream and so no time stamps.
    TTestContainer Container = TTestContainer::Program;
    // The first GOP as DVD recorders write it: closed, and in decode order I B B with the two
    // B-pictures shown before the I (temporal references 2 0 1, lower time stamps). Made from
    // an open GOP whose GOP before (noise, so its B-pictures lean on the I only) is dropped.
    // Needs BFrames 2.
    bool LeadingBFrames = false;
    TTestMatrix Matrix = TTestMatrix::Unspecified;
    // Soft-telecined film: pictures at 23.976 f/s coded as 29.97 f/s video, every other one
    // with a repeated field (3:2), time stamps 1.25 frames apart on average. Needs FrameRate
    // Fps23_976; the stream then reports 29.97.
    bool SoftTelecine = false;
    // > 0: only the first KeepPictures pictures in decode order are written, as in a file cut
    // right after a picture.
    int KeepPictures = 0;
    // > 1: the video written this many times over, each copy after the one before in time: a
    // program stream as long as a film for the cost of encoding a part of it (frame codes
    // repeat). Needs closed GOPs, video only.
    int Repeats = 1;
    // > 0: the sequence display extension gives this height; with Height 1088 and 1080, a
    // 1080-line picture coded in whole macroblock rows.
    int DisplayHeight = 0;

    // Transport: 192-byte packets, each behind a four-byte time code (M2TS).
    bool M2ts = false;
    // Transport: the time stamp of the first frame in 1/90000 s, written modulo 2^33 as the
    // 33-bit clock wraps; negative: the muxer's own.
    int64_t FirstTimeStamp = -1;
    // Transport: the programs, each with its video (audio goes to the first); empty: one,
    // number 1, codes from 1.
    QList<TTestProgram> Programs = {};
};

// Writes the stream to FileName. Throws std::runtime_error when FFmpeg refuses.
void WriteTestVideo(const QString& FileName, const TTestVideoSpec& Spec);

// Frames per second of a rate, the exact fraction's value (30000/1001, ...).
double TestFrameRateValue(TTestFrameRate Rate);

// The lines a decoder shows: DisplayHeight where set, else Height.
int TestShownHeight(const TTestVideoSpec& Spec);

// Soft telecine: the display time, in fields from the first, of picture Index (0 first).
// Pictures last 3, 2, 3, 2, ... fields.
int64_t TelecineField(int64_t Index);

// The frame number coded in a decoded picture, or -1 when the code cannot be read.
// BgrBottomUp: Height rows of Width * 3 bytes, blue-green-red, bottom row first (as
// TMPEG2Decoder::GetFrame delivers). Spec, the one the stream was written with, gives the
// layout (size and bars).
int ReadFrameNumber(const uint8_t* BgrBottomUp, int Width, int Height, const TTestVideoSpec& Spec);
// The same for a picture held top row first (the crop window's Grab, a screenshot).
int ReadFrameNumber(const QImage& Picture, const TTestVideoSpec& Spec);

// A decoded picture as libavcodec gives it, for reference conversions: 8-bit planes Y (Width x
// Height), U and V (half size each way, 4:2:0), rows without padding; and its display time in
// 1/90000 s as libavformat reads it (its best guess where the picture has no stamp).
struct TTestYuvPicture {
    int Width = 0, Height = 0;
    QByteArray Y, U, V;
    int64_t Pts = 0;
};
// Frame Index (0 first in display order) of a stream as libavcodec decodes it by itself.
// Throws std::runtime_error when it cannot.
TTestYuvPicture DecodeReferencePicture(const QString& FileName, int Index);
// Every picture of a stream as libavcodec decodes it by itself from the start, in display
// order; of a transport stream, of program number Program (0: the video libavformat names
// best). Throws std::runtime_error when it cannot.
QList<TTestYuvPicture> DecodeReferencePictures(const QString& FileName, int Program = 0);

// The time stamp (1/90000 s) of the first video packet of a program stream, as libavformat
// reads it. Throws std::runtime_error when there is none.
int64_t FirstVideoTimeStamp(const QString& FileName);

// The picture area inside the bars (where Autocrop should end), in pixels.
struct TTestPictureArea {
    int Left, Top, Width, Height;
};
TTestPictureArea TestPictureArea(const TTestVideoSpec& Spec);
// The rows the burnt-in subtitles of TTestLook::Subtitles take: the middle third of the bottom
// bar, at least 8 rows (from Top, Height rows).
struct TTestRows {
    int Top, Height;
};
TTestRows TestSubtitleRows(const TTestVideoSpec& Spec);

// A DGIndex-style project file: "DGIndexProjectFile16", the count, one path per line, then
// the kind of settings block DGIndex writes after the list. CrLf: Windows line ends.
void WriteProjectFile(const QString& FileName, const QStringList& VideoFiles, bool CrLf = false);

// Writes Bytes as the whole of FileName. Throws std::runtime_error on I/O failure.
void WriteTestFile(const QString& FileName, const QByteArray& Bytes);

// Damage helpers for the bad-input tests. Both throw std::runtime_error on I/O failure.
// Keeps the first Size bytes of the file.
void TruncateFile(const QString& FileName, qint64 Size);
// Overwrites Count runs of RunLength bytes with pseudo-random bytes (repeatable by Seed),
// spread over the part of the file between the fractions From and To of its size.
void DamageFile(const QString& FileName, int Count, int RunLength, double From, double To,
                uint32_t Seed = 1);
// Drops the first Size bytes, as in a file that starts in the middle of a stream.
void CutFileHead(const QString& FileName, qint64 Size);
// Overwrites Count bytes from Offset with zeros, as a copy fills sectors it could not read.
void BlankFileRange(const QString& FileName, qint64 Offset, qint64 Count);
// Appends Size pseudo-random bytes (repeatable by Seed): garbage after a capture's video.
void AppendRandomBytes(const QString& FileName, qint64 Size, uint32_t Seed = 1);
// Removes Count packets of PacketSize bytes, spread over the part of the file between the
// fractions From and To of its size (repeatable by Seed): a recording that lost packets.
void DropPackets(const QString& FileName, int PacketSize, int Count, double From, double To,
                 uint32_t Seed = 1);
// Appends the bytes of another file: two recordings joined into one.
void AppendFile(const QString& FileName, const QString& Other);
// Appends a program stream of Seconds of MP2 audio and nothing else: a VOB whose video
// ends long before its sound.
void AppendAudioPacks(const QString& FileName, int Seconds);
