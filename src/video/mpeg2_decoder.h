#pragma once

// TMPEG2Decoder: the MPEG-2 decoder the crop window and the duration scan use, with the fields
// and operations they were written against. Behind it stands our own layer on FFmpeg
// (Mpeg2Stream, in the video module: video_library.h), one per instance, so decoders alive side
// by side need no private library copies and never disturb each other.

#include "core/errors.h"
#include "core/fraction.h"
#include "core/source_info.h"
#include "video/luma_plane.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class VideoStream;

// The decoder's error: "Unable to open video file: <name>" with the reason on a line of its
// own, "Error decoding video", or that the video module cannot be loaded.
class EMPEG2Error : public KadrelError {
public:
    using KadrelError::KadrelError;
};

struct TVideoFrameInfo {
    int Width = 0; // pixels
    int Height = 0;
    double FrameRate = 0;    // frames per second, 29.97002997 for NTSC
    double DisplayRatio = 0; // display aspect as width / height, 1.7778 for 16:9
    Fraction Rate;           // the frame rate exactly as the stream codes it
    Fraction DisplayAspect;  // the display aspect exactly: 16:9, 4:3
};

class TMPEG2Decoder {
public:
    // Loads the video module the first time (Video()); raises EMPEG2Error when it cannot.
    TMPEG2Decoder();
    ~TMPEG2Decoder();
    TMPEG2Decoder(const TMPEG2Decoder&) = delete;
    TMPEG2Decoder& operator=(const TMPEG2Decoder&) = delete;

    // Opens the whole file (closing one that is open), a program stream (VOB, MPG), an
    // elementary stream (M2V) or a transport stream (TS, M2TS), of which program number
    // Program (0: the first with MPEG-2 video): FrameInfo, TicksPerFrame, FileSize and
    // TimeStamp of frame 1, the first picture shown. Throws EMPEG2Error, also when the
    // program is missing or its video is another codec.
    void Open(const QString& FileName, int Program = 0);
    // Opens the video of a source as opened before: the file for a video file, the preview
    // file of a project, the chosen title of a disc (Title 0: the longest) or program of a
    // recording. Throws EMPEG2Error, or KadrelError for a disc that cannot be read.
    void Open(const SourceInfo& Source);
    void Close();
    // The next frame: FrameInfo.Height rows of Width * 3 bytes, blue-green-red, bottom row
    // first, no padding; owned by the decoder and valid until the next call. Frame k is the
    // picture shown k - 1 frame durations after frame 1; where none starts then, the one
    // before again. Null past the end. TimeStamp moves on by TicksPerFrame either way.
    const uint8_t* GetFrame();
    // The luma plane of the frame the last GetFrame gave, as decoded: what judging a picture's
    // brightness needs without the colour conversion's rounding. Valid until the decoder moves;
    // empty when the last GetFrame gave null or the decoder moved since.
    LumaPlane FrameLuma() const;
    // Passes over Count frames; TimeStamp moves on by Count * TicksPerFrame.
    void Skip(int Count);
    // Goes to a byte position (0 .. FileSize; 0 is the start, frame 1) and takes the time
    // stamp of the first picture found there, as the time of its frame. Where none follows,
    // the time stamp stays as it was and GetFrame gives null.
    void Seek(int64_t Position);
    // The byte position: as sought (negative after a seek to a negative position), or where
    // reading stands after GetFrame.
    int64_t GetPosition();
    // Format 1 (24-bit blue-green-red, bottom row first) is the only one there is.
    void SetPixelFormat(int Format);
    // Every byte read from the file since it was opened, of any kind.
    int64_t BytesRead() const;

    int64_t FileSize = 0;   // stream length in bytes
    uint32_t TimeStamp = 0; // 1/90000 s, wraps modulo 2^32
    int TicksPerFrame = 0;  // 90000 / FrameRate, rounded, ties to even
    TVideoFrameInfo FrameInfo;

    // Live decoders; changed only by atomic increment and decrement.
    static std::atomic<int> InstanceCount;

private:
    // The frame information of the stream just opened; the error when it has no usable
    // picture size.
    void TakeOpened();

    // Counts the instance for exactly as long as it lives: built first, so a constructor that
    // fails after it gives the count back.
    struct LiveCount {
        LiveCount() { ++InstanceCount; }
        ~LiveCount() { --InstanceCount; }
        LiveCount(const LiveCount&) = delete;
        LiveCount& operator=(const LiveCount&) = delete;
    };

    LiveCount Counted;
    std::unique_ptr<VideoStream> Stream;
    bool FrameShown = false; // the last GetFrame gave a frame, and nothing moved since
};
