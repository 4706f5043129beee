#include "video/video_duration.h"

#include "core/errors.h"
#include "core/std_func.h"
#include "video/mpeg2_decoder.h"

#include <cstdint>

namespace {

// The frames a census counts and the time its fields last at Rate fields pairs per second.
DurationScan FromCensus(const PictureCensus& Census, const Fraction& Rate) {
    DurationScan Scan;
    Scan.FrameRate = Rate;
    Scan.Census = Census;
    Scan.Frames = Census.Pictures;
    if (Rate.isValid())
        Scan.Seconds = Divide(double(Census.Fields) * Rate.den(), 2.0 * Rate.num());
    return Scan;
}

} // namespace

DurationScan ScanVideoDuration(const QString& FileName, int Program, const ProgressHook& Progress) {
    // Opened first for its frame rate, and for the decoder's own word on a file it cannot read.
    TMPEG2Decoder Decoder;
    Decoder.Open(FileName, Program);
    const PictureCensus Census = Video().CountPictures(FileName, Program, false, Progress);
    // A program map can name a stream that carries no picture (or none a decoder can show):
    // there is no video to open, rather than one of no length.
    if (Census.Pictures == 0)
        throw EMPEG2Error(QStringLiteral("Unable to open video file: %1\rIt holds no picture "
                                         "that can be shown.")
                              .arg(FileName));
    return FromCensus(Census, Decoder.FrameInfo.Rate);
}

DurationScan ScanDvdTitleDuration(const QString& Path, int Title, const Fraction& Rate,
                                  const ProgressHook& Progress) {
    return FromCensus(Video().CountPictures(Path, Title, true, Progress), Rate);
}

DurationScan ScanVideoDuration(TMPEG2Decoder& Decoder, const ProgressHook& Progress) {
    DurationScan Scan;
    Scan.FrameRate = Decoder.FrameInfo.Rate;
    int64_t Back = 100000;
    // A file shorter than the first window is read whole: its frames give its length.
    if (Decoder.FileSize <= Back) {
        int64_t Frames = 0;
        while (Decoder.GetFrame())
            ReportProgress(Progress, ++Frames, 0);
        Scan.Seconds = Divide(double(Frames), Decoder.FrameInfo.FrameRate);
        return Scan;
    }
    uint32_t Start = Decoder.TimeStamp;
    while (Decoder.TimeStamp == Start && Decoder.GetPosition() >= 0) {
        // Each window is read to the end of the file: a long tail without pictures costs
        // the sum of all windows, so the scan stops after a stretch no video leaves.
        if (Back > LongestStretchWithoutPictures && Back < Decoder.FileSize)
            throw KadrelError(QStringLiteral("The running time of the video cannot be found: "
                                             "the last %1 MB of its file hold no pictures")
                                  .arg(LongestStretchWithoutPictures / (1024 * 1024)));
        ReportProgress(Progress, Back, Decoder.FileSize);
        Decoder.Seek(Decoder.FileSize - Back);
        Back += 200000;
    }
    // The difference is taken modulo 2^32, as frame numbers take it: a recording's stamps
    // start anywhere on the clock, and the 32-bit count may wrap between the two. A stamp
    // more than half the count away lies before the first one.
    if (uint32_t(Decoder.TimeStamp - Start) > uint32_t{INT32_MAX}) {
        Scan.CorruptTimeStamps = true;
        Start = 0;
    }
    const double Ticks = double(uint32_t(Decoder.TimeStamp - Start));
    Scan.Seconds = Divide(Divide(Ticks, Decoder.TicksPerFrame), Decoder.FrameInfo.FrameRate);
    return Scan;
}

int WholeSeconds(double Seconds) {
    return int(RoundHalfEven(Seconds + 0.4));
}
