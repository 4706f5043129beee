#pragma once

#include "core/crop_margins.h"
#include "core/progress.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TMPEG2Decoder;

// Autocrop over a whole film: it looks at frames spread over the source, finds the bars on all
// four sides of each in the decoded luma (lines that are flat whatever their level, allowing
// for grain, the ringing compression leaves next to the picture's edge and the odd speck, and
// passing over text burnt into a bar), leaves out frames without picture content (black, a
// fade), and proposes on each side the bar most frames agree on, rounded down to an even
// number. One frame's noise does not decide; a frame that shows picture inside the proposed
// bar does: a film that opens up to a larger picture in some scene keeps it. Frames whose bars
// differ from the proposal are named, for the user to judge.

struct FilmCropOptions {
    int Frames = 20;        // frames to look at
    double SkipEnds = 0.05; // the share of the film left out at each end (logos, credits)
};

enum class FilmFrameUse {
    Used,    // its bars count
    Uniform, // nearly one colour all over (black, a fade): left out
    Missing, // the source gave no picture: left out
};

struct FilmCropFrame {
    int64_t Number = 0; // 1 for the first frame
    FilmFrameUse Use = FilmFrameUse::Missing;
    CropMargins Bars;       // the bars found on its four sides, where used
    bool TextInBar = false; // text inside a bar (subtitles, a logo) was passed over
    bool Disagrees = false; // used, with bars other than the proposal on some side
};

struct FilmCrop {
    CropMargins Margins;               // the proposal
    std::vector<FilmCropFrame> Frames; // every frame looked at, in the film's order
    int UsedFrames() const;
    std::vector<int64_t> DisagreeingFrames() const; // their numbers, in the film's order
};

// Frame Number (1 for the first) of the source, top row first: its luma as decoded (8-bit
// grey; any other picture is taken by its grey levels), or a null picture where the source has
// none.
using FilmFrameReader = std::function<QImage(int64_t Number)>;

// The numbers of the frames to look at in a film of FrameCount frames: Options.Frames of them
// (fewer in a film that has fewer) spread evenly over all but its ends. Throws KadrelError for
// a count of frames to look at below 1, or a share left out outside 0 to 0.45.
std::vector<int64_t> FilmSampleFrames(int64_t FrameCount, const FilmCropOptions& Options);

// The bars on the four sides of one picture (its luma: 8-bit grey, or the grey levels of any
// other), left and right found between the top and bottom bars; none where the picture shows
// no picture content (nearly uniform, a fade). TextInBar, where given, tells whether text
// inside a bar was passed over.
std::optional<CropMargins> FrameBars(const QImage& Picture, bool* TextInBar = nullptr);

// Looks at the frames FilmSampleFrames names, read through Read, and proposes the margins.
// Progress is told after each frame looked at (and with 0 before the first); nothing comes
// back when it cancels. Throws KadrelError when no frame looked at shows a picture.
std::optional<FilmCrop> FilmAutoCrop(int64_t FrameCount, const FilmFrameReader& Read,
                                     const FilmCropOptions& Options = {},
                                     const ProgressHook& Progress = {});

// What the proposal is based on, for the user to judge: the margins, the frames that disagree,
// then one line per frame looked at with its bars or why it was left out.
QString FilmCropReport(const FilmCrop& Crop);

// An open decoder as a film: its frames from its time stamps (the duration scan; the last
// stretch before the end of the file, whose frames the scan cannot tell, is not counted), and
// frame k read as the crop window's "go to" reads it: Seek(0), Skip(k - 1), GetFrame, and
// handed on as its luma plane. Both leave the decoder standing elsewhere.
int64_t DecoderFrameCount(TMPEG2Decoder& Decoder);
FilmFrameReader DecoderFrameReader(TMPEG2Decoder& Decoder);
