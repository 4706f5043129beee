#pragma once

#include "core/bitrate_input.h"
#include "core/encode_job.h"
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

// The chunking of the settings file's "audio type": 0 mp3 at 44.1 kHz, 1 mp3
// at 48 kHz, 2 "Other"; any other value chooses none.
AudioChunking AudioChunkingOf(int AudioType);
// The description of the AVI file as the settings file holds it, which the
// options window starts with.
OverheadOptions OverheadOptionsOf(const OverheadSettings& Settings);

// The audio field's number: kbit/s by the strict integer conversion, or MB
// (External) by the lenient one. Raises the conversion error for a bitrate
// that is not a whole number.
double ReadAudioField(const QString& Text, bool External);

// Shown (by the caller) whenever the overhead is computed with OpenDML chosen
// for a target that does not need it.
inline const QString OpenDmlNotice =
    QStringLiteral("Actually, there is no need to enable OpenDML indexes for files <= "
                   "2GB.\rThis option will be ignored.");

// Called with OpenDmlNotice at the moment it is due: after the audio has been
// read and before the chunks are counted, so that it comes before any error
// of the chunk count and before any field is written. May be empty.
using NoticeHook = std::function<void(const QString& Text)>;

// Seconds of the running time's five digits: they weigh 3600, 600, 60, 10
// and 1; a blank counts as 0; the minute and second digits are not limited
// to 59 ("09999" is 6039 s). Characters after the fifth are ignored.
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

// The figures an encode needs, quietly: a calculator that has no result (no
// running time, an interleave that is no number) gives a video bitrate of 0,
// which the outputs that need one refuse with their own message.
BitrateJob JobBitrate(const BitrateInput& In);

// Bits per pixel of VideoKB over Seconds at FrameRate and ResX x ResY; NoValue
// without a running time or a resolution. Raises the division errors for a
// frame rate of 0 or a side of 0.
double GetBitsPerPixel(std::int64_t VideoKB, int Seconds, const Fraction& FrameRate, int ResX,
                       int ResY);

// Everything the calculator gives for one frame size, in the order it is
// worked out: the video size first, so the OpenDML notice and any error of
// the chunk count come before anything can be shown.
struct BitrateResult {
    std::int64_t VideoKB = 0;
    std::int64_t OverheadKB = 0; // 0 with overhead counting off
    std::int64_t Frames = 0;
    double BitsPerPixel = NoValue; // NoValue without a running time or frame size
};
// The one bitrate computation, for the main window and the command line
// alike. ResX, ResY: NoValue for no frame size.
BitrateResult ComputeBitrate(const BitrateInput& In, int ResX, int ResY,
                             const NoticeHook& Notice = {});
// eBps's text: 3 decimals, or "n/a" for NoValue.
QString BppText(double Bpp);

// Green from 0.25 up, red below 0.15, yellow between; None for NoValue.
Lamp GetBppLamp(double Bpp);
