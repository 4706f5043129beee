#pragma once

// Shared by the decoder's tests: the frame code of what the decoder hands out, the crop
// window's frame number, going to a frame and the duration scan as the crop window does them.

#include "test_video.h"
#include "video/mpeg2_decoder.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// Writes a test stream of Spec into Dir; its path.
inline QString MakeVideo(const QTemporaryDir& Dir, const QString& Name,
                         const TTestVideoSpec& Spec) {
    const QString Path = Dir.filePath(Name);
    WriteTestVideo(Path, Spec);
    return Path;
}

// The number coded in the frame the decoder hands out, -1 for none or unreadable.
inline int CodeOf(const TMPEG2Decoder& Decoder, const uint8_t* Frame, const TTestVideoSpec& Spec) {
    return Frame ? ReadFrameNumber(Frame, Decoder.FrameInfo.Width, Decoder.FrameInfo.Height, Spec)
                 : -1;
}

// The crop window's frame number: time stamp since the base over the ticks per frame.
inline uint32_t FrameOfTimeStamp(const TMPEG2Decoder& Decoder, uint32_t Base) {
    return (Decoder.TimeStamp - Base) / static_cast<uint32_t>(Decoder.TicksPerFrame);
}

// The crop window's "go to": back to the start, pass over Frame - 1 frames, decode.
inline const uint8_t* GoToFrame(TMPEG2Decoder& Decoder, int Frame) {
    Decoder.Seek(0);
    Decoder.Skip(Frame - 1);
    return Decoder.GetFrame();
}

struct TScan {
    uint32_t Start = 0, Found = 0;
    int Seeks = 0;
    double Seconds = 0;
    int TicksPerFrame = 0;
};

// The duration scan of the crop window, call for call: Open, then GetPosition and Seek at
// 100000, 300000, ... bytes before the end until the time stamp differs; destroyed without
// Close. The decoder is handed back when asked for, standing where the scan ended.
inline TScan ScanDuration(const QString& FileName, std::unique_ptr<TMPEG2Decoder>* Keep = nullptr) {
    auto Decoder = std::make_unique<TMPEG2Decoder>();
    Decoder->Open(FileName);
    TScan Scan;
    Scan.Start = Decoder->TimeStamp;
    int64_t Back = 100000;
    while (Decoder->TimeStamp == Scan.Start && Decoder->GetPosition() >= 0) {
        Decoder->Seek(Decoder->FileSize - Back);
        Back += 200000;
        ++Scan.Seeks;
    }
    Scan.Found = Decoder->TimeStamp;
    Scan.TicksPerFrame = Decoder->TicksPerFrame;
    Scan.Seconds = static_cast<double>(Scan.Found - Scan.Start) / Decoder->TicksPerFrame /
                   Decoder->FrameInfo.FrameRate;
    if (Keep)
        *Keep = std::move(Decoder);
    return Scan;
}
