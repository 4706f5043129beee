#pragma once

#include "core/fraction.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A source as it was opened: what kind of input it is, which files hold its
// video, and the facts of its picture and running time. The crop window,
// the outputs and the command line all read these typed values.

enum class SourceKind {
    None,
    Project,          // a DGIndex project (.d2v) listing MPEG-2 files
    ProgramStream,    // an MPEG program stream: VOB, MPG
    ElementaryStream, // bare MPEG-2 video: M2V, MPV
    TransportStream,  // a broadcast recording: TS, M2TS
    DvdTitle,         // one title of a DVD folder or disc image
    Picture,          // a PNG or BMP screenshot
};

// True for the kinds whose frames a decoder delivers.
bool IsVideo(SourceKind Kind);

// A title of a disc or a program of a broadcast multiplex.
struct TitleInfo {
    int Number = 0; // as the disc or the stream numbers it, from 1
    double Seconds = 0;
    std::int64_t Frames = 0;
    int Chapters = 0;
    int Angles = 0;
    QString Name; // a broadcast service's name, where the stream gives one
};

// "Title 3 — 1:52:10, 28 chapters", and the angles where there are more than
// one; of a recording (Kind TransportStream), "Program 102 — 0:20:00, Name".
QString DescribeTitle(const TitleInfo& Title, SourceKind Kind = SourceKind::DvdTitle);

// How a video's pictures were scanned, which decides what an encode does with them.
enum class ScanType {
    Unknown,       // not a video, or not looked at
    Progressive,   // whole frames
    InterlacedTff, // two fields of different instants per frame, the top one first
    InterlacedBff, // the same, the bottom one first
    SoftTelecine,  // film coded at its own rate, fields repeated at playback (pulldown flags)
    HardTelecine,  // film telecined before coding: two frames in five mix fields of two
    Mixed,         // parts of different kinds
};

// The name programs read ("progressive", "interlaced_tff", "soft_telecine", ...).
QString ScanTypeName(ScanType Scan);
// What people read ("interlaced, top field first", ...).
QString ScanTypeText(ScanType Scan);
// The scan type a name gives; Unknown for no known name.
ScanType ScanTypeFromName(const QString& Name);

// An audio or subtitle track of a source, as the disc's IFO or the stream's headers
// describe it.
enum class TrackKind { Audio, Subtitle };

struct SourceTrack {
    TrackKind Kind = TrackKind::Audio;
    int Index = 0;    // its number among the source's tracks of its kind, from 1
    QString Language; // ISO 639 code as found: two letters from a DVD, three from a recording
    QString Codec;    // "AC-3", "DTS", "LPCM", "MPEG audio", "AAC", "DVD subpicture", ...
    int Channels = 0; // 0 for a subtitle or where unknown
    int SampleRate = 0;
    int Kbps = 0; // 0 where unknown; measured from the stream for a variable rate
    // The stream as ffmpeg numbers it (-map 0:i:ID): a DVD's or program stream's id (0x80
    // AC-3, 0x1C0 MPEG audio, 0x20 subpicture, ...), a recording's PID.
    int StreamId = 0;
};

struct SourceInfo {
    SourceKind Kind = SourceKind::None;
    QString Path;        // what was opened: the project, file, folder or image
    QStringList Files;   // the video files read, in playing order
    int PreviewFile = 0; // which of Files a project shows and steps through
    int Title = 0;       // the title or program chosen, 0 where the source has none
    QList<TitleInfo> Titles;
    int Width = 0, Height = 0;
    Fraction SampleAspect;  // width : height of one pixel
    Fraction DisplayAspect; // width : height of the whole picture
    Fraction FrameRate;     // frames per second; 0/1 for a picture
    std::int64_t Frames = 0;
    double Seconds = 0;
    bool Timed = true; // false where the running time was left unscanned
    // How the video's pictures were scanned (Unknown for a picture or a project).
    ScanType Scan = ScanType::Unknown;
    // Pictures at the start of the video that no decoder can show (it starts inside a GOP):
    // left out of Frames and Seconds.
    std::int64_t Unshowable = 0;
    // The audio and subtitle tracks of the title or program opened, audio first, each kind
    // in the source's order.
    QList<SourceTrack> Tracks;
    // Where each chapter of a DVD title starts, in seconds from its start; empty without.
    QList<double> ChapterSeconds;
};

// The tracks of one kind, in order.
QList<SourceTrack> TracksOf(const SourceInfo& Source, TrackKind Kind);
// The track of Kind numbered Index; null where the source has none.
const SourceTrack* FindTrack(const SourceInfo& Source, TrackKind Kind, int Index);
// "AC-3 5.1, 48 kHz, 448 kbit/s, en" — what a person reads of a track.
QString DescribeTrack(const SourceTrack& Track);

// The sample aspect that makes Width x Height pixels fill Display.
Fraction SampleAspectOf(const Fraction& Display, int Width, int Height);
