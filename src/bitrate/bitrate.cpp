#include "bitrate/bitrate.h"

#include "core/errors.h"
#include "core/std_func.h"

#include <algorithm>
#include <cmath>

namespace {

// Integer results are 64-bit: frames times 1024 or kB times 8 leave 32 bits
// behind for long films and large targets. A value no 64-bit integer can
// hold (an absurd interleave such as "1e-300" ms) is an invalid operation
// rather than a silently wrong figure.
bool Fits64(double Value) {
    return std::isfinite(Value) && std::abs(Value) < 9.2e18;
}

std::int64_t Truncate(double Value) {
    if (!Fits64(Value))
        throw EInvalidOp();
    return std::int64_t(std::trunc(Value));
}

// A chunk of a standard AVI costs 24 bytes: its 8-byte header and its 16-byte
// index entry. With OpenDML a chunk costs 16 bytes (header and 8-byte index
// entry), and those in the first 1024 MB another 16 for the legacy index
// that older players read.
constexpr double StdBytesPerChunk = 24;
constexpr double OdmlBytesPerChunk = 16;
constexpr double OdmlLimitMB = 2048;

// Chunk lengths of mp3 at 1152 samples per frame.
constexpr double Mp3Chunk44Seconds = 0.0261;
constexpr double Mp3Chunk48Seconds = 0.024;

} // namespace

AudioChunking AudioChunkingOf(int AudioType) {
    static constexpr AudioChunking ByType[] = {AudioChunking::Mp3Vbr44, AudioChunking::Mp3Vbr48,
                                               AudioChunking::Custom};
    return AudioType >= 0 && AudioType <= 2 ? ByType[AudioType] : AudioChunking::None;
}

OverheadOptions OverheadOptionsOf(const OverheadSettings& Settings) {
    OverheadOptions Options;
    Options.StandardAvi = Settings.StandardAvi;
    Options.Audio = AudioChunkingOf(Settings.AudioType);
    Options.Interval = Settings.AudioInterleave;
    Options.IntervalInFrames = Settings.UseFrames;
    Options.CalcOverhead = Settings.CalcOverhead;
    return Options;
}

int GetDurationSeconds(const QString& Digits) {
    static constexpr int Weights[] = {3600, 600, 60, 10, 1};
    QString Text = Digits;
    Text.replace(QLatin1Char(' '), QLatin1Char('0'));
    int Seconds = 0;
    for (qsizetype I = 0; I < Text.size() && I < 5; ++I)
        Seconds += StrToInt(QString(Text.at(I))) * Weights[I];
    return Seconds;
}

QString DurationDigits(int Seconds) {
    const int Hours = Seconds / 3600;
    const int Minutes = (Seconds - Hours * 3600) / 60;
    const int Secs = Seconds - Hours * 3600 - Minutes * 60;
    return QString::asprintf("%d%2d%2d", Hours, Minutes, Secs)
        .replace(QLatin1Char(' '), QLatin1Char('0'));
}

double ReadAudioField(const QString& Text, bool External) {
    return External ? TextToFloat(Text) : double(StrToInt(Text));
}

namespace {

// The frame rate as the calculator multiplies with it; 0 where none is
// chosen, which the divisions below refuse.
double RateOf(const BitrateInput& In) {
    return In.FrameRate.isValid() ? In.FrameRate.value() : 0.0;
}

} // namespace

std::int64_t GetFrameCount(const BitrateInput& In) {
    return RoundHalfEven(In.Seconds * RateOf(In));
}

std::int64_t GetAudioChunkCount(const BitrateInput& In) {
    const OverheadOptions& O = In.Overhead;
    const double Seconds = In.Seconds;
    if (O.Audio == AudioChunking::Custom && O.IntervalInFrames)
        return RoundHalfEven(Divide(Seconds * RateOf(In), StrToInt(O.Interval)));
    if (O.Audio == AudioChunking::Mp3Vbr44)
        return RoundHalfEven(Seconds / Mp3Chunk44Seconds);
    if (O.Audio == AudioChunking::Mp3Vbr48)
        return RoundHalfEven(Seconds / Mp3Chunk48Seconds);
    // "Other" in milliseconds, and also when no chunking is chosen.
    return RoundHalfEven(Divide(Seconds, TextToFloat(O.Interval) / 1000));
}

bool OpenDmlIgnored(const BitrateInput& In) {
    return !In.Overhead.StandardAvi && In.SizeMB <= OdmlLimitMB;
}

IndexOverhead GetIndexOverhead(const BitrateInput& In, const NoticeHook& Notice) {
    const double SizeMB = In.SizeMB;
    IndexOverhead Result;
    if (!In.Overhead.StandardAvi && SizeMB > OdmlLimitMB) {
        const double Chunks = double(GetFrameCount(In)) + double(GetAudioChunkCount(In));
        // The share of the chunks that falls into the first 1024 MB when they
        // are spread evenly over the file carries a second entry.
        const double Legacy = double(RoundHalfEven(Chunks * 1024 / SizeMB));
        Result.KB = RoundHalfEven((Chunks + Legacy) * OdmlBytesPerChunk / 1024);
        return Result;
    }
    Result.NoticeDue = OpenDmlIgnored(In);
    if (Result.NoticeDue && Notice)
        Notice(OpenDmlNotice);
    const double Chunks = double(GetFrameCount(In)) + double(GetAudioChunkCount(In));
    Result.KB = RoundHalfEven(Chunks * StdBytesPerChunk / 1024);
    return Result;
}

std::int64_t GetVideoSizeKB(const BitrateInput& In, const NoticeHook& Notice) {
    // A bitrate times seconds over 8 is taken as kB directly: the audio side
    // has no 1.024 factor.
    const double AudioKB =
        In.ExternalAudio ? In.Audio * 1024 : double(std::int64_t(In.Audio) * In.Seconds) / 8;
    const double OverheadKB =
        In.Overhead.CalcOverhead ? double(GetIndexOverhead(In, Notice).KB) : 0.0;
    return Truncate(In.SizeMB * 1024 - AudioKB - OverheadKB);
}

std::int64_t GetVideoBitrate(std::int64_t VideoKB, int Seconds) {
    // kB are 1024 bytes, kbit are 1000 bits: kB x 8 x 1.024 = kbit.
    return Truncate(double(VideoKB) * 8 * 1.024 / Seconds);
}

std::int64_t EncodeVideoBitrate(const BitrateInput& In, const NoticeHook& Notice) {
    const std::int64_t VideoKB = GetVideoSizeKB(In, Notice);
    return In.Seconds > 0 ? std::max<std::int64_t>(0, GetVideoBitrate(VideoKB, In.Seconds)) : 0;
}

BitrateJob JobBitrate(const BitrateInput& In) {
    BitrateJob Job;
    Job.TargetMB = In.SizeMB;
    if (!In.ExternalAudio)
        Job.AudioKbps = int(In.Audio);
    try {
        Job.VideoKbps = EncodeVideoBitrate(In);
    } catch (const KadrelError&) {
        Job.VideoKbps = 0;
    }
    return Job;
}

BitrateResult ComputeBitrate(const BitrateInput& In, int ResX, int ResY, const NoticeHook& Notice) {
    BitrateResult Result;
    Result.VideoKB = GetVideoSizeKB(In, Notice);
    if (In.Overhead.CalcOverhead)
        Result.OverheadKB = GetIndexOverhead(In).KB;
    Result.Frames = GetFrameCount(In);
    Result.BitsPerPixel = GetBitsPerPixel(Result.VideoKB, In.Seconds, In.FrameRate, ResX, ResY);
    return Result;
}

QString VideoText(std::int64_t VideoKB, int Seconds, bool ShowSize) {
    if (Seconds <= 0)
        return QStringLiteral("n/a");
    return QString::number(ShowSize ? VideoKB : GetVideoBitrate(VideoKB, Seconds));
}

double GetBitsPerPixel(std::int64_t VideoKB, int Seconds, const Fraction& FrameRate, int ResX,
                       int ResY) {
    if (ResX == NoValue || ResY == NoValue || Seconds <= 0)
        return NoValue;
    const double Rate = FrameRate.isValid() ? FrameRate.value() : 0.0;
    const double BitsPerFrame = Divide(double(VideoKB) / Seconds, Rate) * 1024 * 8;
    return Divide(BitsPerFrame, double(ResX) * double(ResY));
}

QString BppText(double Bpp) {
    return Bpp == NoValue ? QStringLiteral("n/a") : FloatToText(Bpp, 3);
}

Lamp GetBppLamp(double Bpp) {
    if (Bpp == NoValue)
        return Lamp::None;
    if (Bpp >= 0.25)
        return Lamp::Green;
    if (Bpp < 0.15)
        return Lamp::Red;
    return Lamp::Yellow;
}
