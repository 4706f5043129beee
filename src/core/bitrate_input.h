#pragma once

#include "core/encode_target.h"
#include "core/fraction.h"

#include <QString>

// What the bitrate calculator computes from, as numbers: the running time,
// the audio, the target size, the frame rate and the description of the AVI
// file (the options window's). The main window and the command line fill it
// the same way.

// How the audio is cut into chunks.
enum class AudioChunking {
    Mp3Vbr44, // "44.1 kHz mp3 (vbr)": one chunk per 0.0261 s
    Mp3Vbr48, // "48.0 kHz mp3 (vbr)": one chunk per 0.024 s
    Custom,   // "Other": one chunk per interleave period
    None,     // no choice made; counted like "Other" in milliseconds
};

// What the options window describes about the AVI file.
struct OverheadOptions {
    bool StandardAvi = true; // false: OpenDML
    AudioChunking Audio = AudioChunking::Custom;
    // The interleave period as typed: a whole number of frames or any number
    // of milliseconds. It is read only when the chunks are counted, so a
    // count that is not a whole number fails there, after the OpenDML notice.
    QString Interval = QStringLiteral("1");
    bool IntervalInFrames = true; // false: milliseconds
    bool CalcOverhead = true;     // false: the overhead counts as 0
};

struct BitrateInput {
    int Seconds = 5400;         // the running time
    double Audio = 128;         // kbit/s, or MB with ExternalAudio
    bool ExternalAudio = false; // an audio track of a known size rather than a bitrate
    double SizeMB = 700;        // the target size
    Fraction FrameRate{25, 1};  // 0/1 where none is chosen
    OverheadOptions Overhead;   // of an AVI file
    EncodeTarget Target;        // the container whose overhead counts, and the audio's packets
};
