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
};

// The sample aspect that makes Width x Height pixels fill Display.
Fraction SampleAspectOf(const Fraction& Display, int Width, int Height);
