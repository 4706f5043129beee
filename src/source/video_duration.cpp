#include "source/video_duration.h"

#include "core/errors.h"
#include "core/std_func.h"
#include "source/mpeg2_decoder.h"

DurationScan ScanVideoDuration(const QString& FileName) {
    TMPEG2Decoder Decoder;
    Decoder.Open(FileName);
    return ScanVideoDuration(Decoder);
}

DurationScan ScanVideoDuration(TMPEG2Decoder& Decoder) {
    DurationScan Scan;
    int64_t Back = 100000;
    // A file shorter than the first window is read whole: its frames give its length.
    if (Decoder.FileSize <= Back) {
        int64_t Frames = 0;
        while (Decoder.GetFrame())
            ++Frames;
        Scan.Seconds = Divide(double(Frames), Decoder.FrameInfo.FrameRate);
        return Scan;
    }
    uint32_t Start = Decoder.TimeStamp;
    while (Decoder.TimeStamp == Start && Decoder.GetPosition() >= 0) {
        Decoder.Seek(Decoder.FileSize - Back);
        Back += 200000;
    }
    if (Decoder.TimeStamp < Start) {
        Scan.CorruptTimeStamps = true;
        Start = 0;
    }
    const double Ticks = double(Decoder.TimeStamp - Start);
    Scan.Seconds = Divide(Divide(Ticks, Decoder.TicksPerFrame), Decoder.FrameInfo.FrameRate);
    return Scan;
}

int WholeSeconds(double Seconds) {
    return int(RoundHalfEven(Seconds + 0.4));
}
