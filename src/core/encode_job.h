#pragma once

#include "core/crop_margins.h"
#include "core/encode_target.h"
#include "core/source_info.h"

#include <QString>

#include <cstdint>

// One encode job: a source, the crop on it, the frame size it is resized to
// and the bitrates that make it fill the target size. Every output writer
// takes a job whole and returns text; the windows and the command line build
// jobs from what the user chose.

enum class Resizer { Bilinear, Bicubic, Lanczos };

struct FrameSize {
    int Width = 0, Height = 0; // 0 where none is chosen
    Resizer Resize = Resizer::Bilinear;
};

struct BitrateJob {
    std::int64_t VideoKbps = 0; // 0 where the calculator has no result
    int AudioKbps = 0;          // the source's audio re-encoded at this rate
    double TargetMB = 0;        // the size the file should land at, 1 MB = 1024 x 1024 bytes
};

// What an encode does with the way the source's pictures were scanned.
enum class ScanHandling {
    FromSource,      // what the source's scan type calls for (ChosenScanHandling)
    None,            // the frames as they are
    Deinterlace,     // every frame made whole from its fields, at the source's frame rate
    InverseTelecine, // fields matched back into film frames, the duplicates dropped (4 in 5)
    FilmRate,        // soft telecine: the film's own pictures at their rate, no field repeated
};

struct EncodeJob {
    SourceInfo Source;
    CropMargins Crop;
    FrameSize Size;
    BitrateJob Bitrate;
    // The rate the encode is written at: the source's own, unless the user
    // chose another in the main window, which the outputs then convert to.
    Fraction FrameRate;
    QString Wav; // an external WAV track replacing the source's audio; empty for none
    // What the encode does with the source's scan; by default what its scan type calls for.
    ScanHandling Scan = ScanHandling::FromSource;
    // The container and codecs written; the bitrates were computed for them.
    EncodeTarget Target;
    // The source's tracks the encode takes, by their numbers (SourceTrack::Index), and for
    // each audio track whether it is copied as it is (true) or encoded at the audio bitrate.
    QList<int> AudioTracks;
    QList<bool> AudioPassThrough;
    QList<int> SubtitleTracks;
};

// The picture left after the crop: the source size less the margins.
inline int CroppedWidth(const EncodeJob& Job) {
    return Job.Source.Width - Job.Crop.X1 - Job.Crop.X2;
}
inline int CroppedHeight(const EncodeJob& Job) {
    return Job.Source.Height - Job.Crop.Y1 - Job.Crop.Y2;
}
