#pragma once

// Our small layer on FFmpeg (libavformat, libavcodec, libswscale, libavutil) that stands in for
// the MPEG-2 decoding library behind TMPEG2Decoder. It reads MPEG program streams (VOB, MPG)
// with MPEG-1 or MPEG-2 video, whole files only, and works in frame indices: index 0 is the
// picture whose presentation time stamp was found first at the start of the file, and index k
// is the picture presented k frame durations later. Every instance owns its demuxer, decoder
// and scaler, so instances alive side by side never share state.
//
// FFmpeg types stay out of this header: kadrel_core links FFmpeg privately.

#include "source/mpeg2_gop_clock.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct TMPEG2StreamInfo {
    int Width = 0; // from the sequence header
    int Height = 0;
    int RateNum = 0; // frames per second as the fraction the stream codes (30000/1001, ...)
    int RateDen = 1;
    double DisplayRatio = 0; // display aspect as width / height (16:9 gives 1.7778)
};

class TMPEG2Stream {
public:
    enum class TOpenResult {
        Opened,
        NotOpened, // missing, unreadable, not a program stream, or no MPEG-1/2 video in it
    };

    TMPEG2Stream();
    ~TMPEG2Stream();
    TMPEG2Stream(const TMPEG2Stream&) = delete;
    TMPEG2Stream& operator=(const TMPEG2Stream&) = delete;

    // Opens the whole file, closing one that was open. After success Info() is filled (a size
    // of 0 x 0 when the video carries no readable sequence header) and the stream stands at
    // its start, with PictureTime() holding the first picture's time stamp.
    TOpenResult Open(const QString& FileName);
    void Close();
    bool IsOpen() const;

    const TMPEG2StreamInfo& Info() const { return StreamInfo; }
    int64_t FileSize() const { return Size; }

    // Moves to a byte position and reads the presentation time stamp (90 kHz) of the first
    // video picture found at or after it; a negative position searches from the start. The
    // next ReadFrame gives that picture (or the first decodable one after it). Returns false,
    // and leaves PictureTime() unchanged, when no picture with a time stamp follows; the
    // next ReadFrame then gives null.
    bool SeekToByte(int64_t Position);
    // The time stamp last found by Open or SeekToByte, in 1/90000 s (33 bits, unwrapped).
    int64_t PictureTime() const { return FoundPts; }
    // The position last sought, or after ReadFrame the demuxer's byte position.
    int64_t Position() const { return CurrentPosition; }

    // Passes over Count frames (negative: goes back). Costs nothing by itself: the next
    // ReadFrame gets there by decoding forward when the target is near, else by a search on
    // time stamps for the last I-picture before the target and decoding from there, so any
    // frame costs about the same few GOPs of decoding however far into the stream it lies.
    void SkipFrames(int64_t Count);

    // The next frame in display order as Height rows of Width * 3 bytes, blue-green-red,
    // bottom row first, no padding; owned here and valid until the next call. Null at the end
    // of the stream (the frame position still moves on by one).
    const uint8_t* ReadFrame();

    // For the benchmark's comparison only: true makes skipping decode every skipped frame.
    void SetDecodeEverySkippedFrame(bool On) { DecodeEverything = On; }

private:
    struct TFFmpeg; // the FFmpeg contexts
    struct TKeyPicture;

    bool Reposition(int64_t Target);
    bool SearchKeyPicture(int64_t Target, int64_t Below, int64_t Limit, TKeyPicture& Key);
    void StartDecoding(int64_t SyncAt);
    bool FindKeyPicture(int64_t From, TKeyPicture& Key);
    int64_t ForwardLimit() const;
    bool SeekDemuxer(int64_t Position);
    bool ReadVideoPacket();
    bool ReadBatch();
    bool DecodeNext();
    int64_t IndexOfTime(int64_t Pts) const;
    int64_t TimeOfIndex(int64_t Index) const;
    int64_t FrameIndex();
    void Convert();

    std::unique_ptr<TFFmpeg> FF;
    TMPEG2StreamInfo StreamInfo;
    int64_t Size = 0;
    int64_t FirstPts = 0; // in the stream's time base: frame index 0
    int64_t FoundPts = 0;
    int64_t CurrentPosition = 0;
    int64_t GopFrames = 15; // longest distance between I-pictures seen, in frames

    // The frame the next ReadFrame delivers, and whether the end was passed.
    int64_t NextIndex = 0;
    bool PastEnd = false;

    // Decoder state: Synced while it is fed packet after packet from an I-picture on.
    bool Synced = false;
    bool Drained = false;  // the decoder gave its last frame
    bool HasFrame = false; // a decoded frame waits, with index FrameAt
    int64_t FrameAt = 0;
    bool HaveLast = false;    // the decoder gave a frame since it was synced
    int64_t LastIndex = 0;    // index of the last frame it gave
    int64_t LastKeyIndex = 0; // index of the last I-picture fed to it
    TGopClock Clock;          // display indices of the pictures fed to the decoder
    int64_t SyncIndex = 0;    // index of the I-picture decoding started from
    bool DecodeEverything = false;

    std::vector<uint8_t> Picture; // the BGR frame handed out
};
