#pragma once

#include "core/fraction.h"
#include "core/progress.h"
#include "video/video_library.h"

#include <QString>

#include <cstdint>

class TMPEG2Decoder;

// The running time of an MPEG-2 video. Of a file or a DVD title it is exact: every picture
// header is read (no picture decoded) and the pictures a decoder shows are counted, so the
// frames are those FFmpeg's decoder gives, and the seconds the time they are shown, repeated
// fields included. An open decoder is scanned from its time stamps instead (an estimate, see
// below).
struct DurationScan {
    double Seconds = 0;
    Fraction FrameRate; // the video's as coded, exact
    // The last time stamp found lies before the first one: the seconds then
    // count from 0 and may be wrong (the estimate only).
    bool CorruptTimeStamps = false;
    std::int64_t Frames = 0; // the pictures shown (exact scans only)
    PictureCensus Census;    // exact scans only
};

// How far back from the end the scan looks for pictures before it gives up: a
// video holds a picture every second or so, far less than this apart.
constexpr int64_t LongestStretchWithoutPictures = 4 * 1024 * 1024;

// Of a transport stream, the video of program number Program (0: the first with MPEG-2
// video). Raises the decoder's error when the file cannot be opened or decoded, or holds no
// picture that can be shown. Progress hears how many bytes have been read, of the file's size;
// when it says stop the scan raises ECancelled and leaves nothing changed.
DurationScan ScanVideoDuration(const QString& FileName, int Program = 0,
                               const ProgressHook& Progress = {});
// Title Title (0: the longest) of a DVD folder or image, whose video is coded at Rate.
DurationScan ScanDvdTitleDuration(const QString& Path, int Title, const Fraction& Rate,
                                  const ProgressHook& Progress = {});
// An estimate on an open decoder standing at frame 1 (just opened, or sought to 0), which it
// leaves where the scan ended: it seeks back from the end, 100000, 300000, 500000 ... bytes
// before it, until a time stamp other than the first one turns up or the start has been
// passed, and takes the time between; a file no longer than the first window is read frame by
// frame. Raises KadrelError naming the file when its last LongestStretchWithoutPictures bytes
// hold no picture. Progress hears how far back the scan has looked, of the file's size (or
// frames read, of none, for a short file); when it says stop the scan raises ECancelled.
DurationScan ScanVideoDuration(TMPEG2Decoder& Decoder, const ProgressHook& Progress = {});

// Whole seconds of a scan: Seconds + 0.4, rounded with ties to even, so
// 59.2 s gives 60 and 59.05 s gives 59.
int WholeSeconds(double Seconds);
