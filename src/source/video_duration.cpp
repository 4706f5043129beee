/*
 * Finds a video's running time from the time stamps at its start and near its end, and rounds a
 * time to whole seconds.
 */
#include "source/video_duration.h"

#include "core/errors.h"
#include "core/std_func.h"
#include "source/mpeg2_decoder.h"

DurationScan ScanVideoDuration(const QString& FileName, int Program) {
    TMPEG2Decoder Decoder;
    Decoder.Open(FileName, Program);
    uint32_t Start = Decoder.TimeStamp;
    int64_t Back = 100000;
    // Seeks back from the end, 100000 bytes and then 200000 more on each try, until a time stamp
    // other than the start's turns up or the position is negative.
    while (Decoder.TimeStamp == Start && Decoder.GetPosition() >= 0) {
        Decoder.Seek(Decoder.FileSize - Back);
        Back += 200000;
    }
    DurationScan Scan;
    Scan.FrameRate = Decoder.FrameInfo.Rate;
    // An end stamp below the start's means wrapped or corrupt stamps, so the end stamp alone is
    // used as the time.
    if (Decoder.TimeStamp < Start) {
        Scan.CorruptTimeStamps = true;
        Start = 0;
    }
    const double Ticks = double(Decoder.TimeStamp - Start);
    Scan.Seconds = Divide(Divide(Ticks, Decoder.TicksPerFrame), Decoder.FrameInfo.FrameRate);
    return Scan;
}

int WholeSeconds(double Seconds) {
    // Adds 0.4 before rounding: 10.2 becomes 10.6, giving 11; 10.05 becomes 10.45, giving 10.
    return int(RoundHalfEven(Seconds + 0.4));
}
