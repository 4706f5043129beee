#pragma once

#include "core/settings.h"
#include "core/std_func.h"

#include <QString>

#include <cstdint>
#include <functional>

// The bitrate calculator: how many kbit/s are left for the video when a film
// of a given running time and audio track must fill a target size in an AVI
// file, allowing for the container's index and chunk overhead, and how many
// bits that gives each pixel.
//
// Sizes count 1 MB = 1024 kB and 1 kB = 1024 bytes; bitrates count
// 1 kbit = 1000 bits. Every rounding sends ties to the even neighbour.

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
    QString Interval = QStringLiteral("1"); // interleave period, as typed
    bool IntervalInFrames = true;           // false: milliseconds
    bool CalcOverhead = true;               // false: the overhead counts as 0
};

// The chunking of the settings file's "audio type": 0 mp3 at 44.1 kHz, 1 mp3
// at 48 kHz, 2 "Other"; any other value chooses none.
AudioChunking AudioChunkingOf(int AudioType);
// The description of the AVI file as the settings file holds it, which the
// options window starts with.
OverheadOptions OverheadOptionsOf(const OverheadSettings& Settings);

// Everything one computation reads from the main window and the options.
struct BitrateInput {
    // The five digit positions of the "h:mm:ss" edit, blanks where unfilled.
    QString DurationDigits = QStringLiteral("13000");
    QString Audio = QStringLiteral("128"); // kbit/s, or MB with ExternalAudio
    bool ExternalAudio = false;
    QString Size = QStringLiteral("700"); // target size in MB
    double FrameRate = 25;
    OverheadOptions Overhead;
};

// Shown (by the caller) whenever the overhead is computed with OpenDML chosen
// for a target that does not need it.
inline const QString OpenDmlNotice =
    QStringLiteral("Actually, there is no need to enable OpenDML indexes for files <= "
                   "2GB.\rThis option will be ignored.");

// Called with OpenDmlNotice at the moment it is due: after the audio has been
// read and before the chunks are counted, so that it comes before any error
// of the chunk count and before any field is written. May be empty.
using NoticeHook = std::function<void(const QString& Text)>;

// Seconds of the running time: the digits weigh 3600, 600, 60, 10 and 1; a
// blank counts as 0; the minute and second digits are not limited to 59
// ("09999" is 6039 s). Characters after the fifth are ignored.
int GetDurationSeconds(const QString& Digits);
// The five digits for a running time in seconds: 5400 gives "13000".
QString DurationDigits(int Seconds);

// Video frames in the running time.
std::int64_t GetFrameCount(const BitrateInput& In);
// Audio chunks in the running time, by the chosen chunking.
std::int64_t GetAudioChunkCount(const BitrateInput& In);

// True when OpenDML is chosen for a target of at most 2048 MB: the standard
// index model applies and the notice is due.
bool OpenDmlIgnored(const BitrateInput& In);

struct IndexOverhead {
    std::int64_t KB = 0;
    bool NoticeDue = false; // OpenDmlIgnored held; the hook, if any, was called
};
// The container's index overhead in kB, whether or not overhead counting is on.
IndexOverhead GetIndexOverhead(const BitrateInput& In, const NoticeHook& Notice = {});

// Target size less audio less overhead, in kB, truncated toward zero; may be
// zero or negative. The overhead (and so the notice) only counts when
// CalcOverhead is on.
std::int64_t GetVideoSizeKB(const BitrateInput& In, const NoticeHook& Notice = {});

// The video bitrate in kbit/s of VideoKB spread over Seconds (> 0).
std::int64_t GetVideoBitrate(std::int64_t VideoKB, int Seconds);
// eVideo's text: "n/a" without a running time, else VideoKB itself when
// ShowSize, else the video bitrate.
QString VideoText(std::int64_t VideoKB, int Seconds, bool ShowSize);

// The video bitrate the calculator gives In, for an encode: 0 without a
// running time or where audio and overhead leave nothing for the video.
// Raises what GetVideoSizeKB raises.
std::int64_t EncodeVideoBitrate(const BitrateInput& In, const NoticeHook& Notice = {});

// Bits per pixel of VideoKB over Seconds at FrameRate and ResX x ResY; NoValue
// without a running time or a resolution.
double GetBitsPerPixel(std::int64_t VideoKB, int Seconds, double FrameRate, int ResX, int ResY);
// eBps's text: 3 decimals, or "n/a" for NoValue.
QString BppText(double Bpp);

// Green from 0.25 up, red below 0.15, yellow between; None for NoValue.
Lamp GetBppLamp(double Bpp);
