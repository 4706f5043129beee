#pragma once

// Our small layer on FFmpeg (libavcodec, libswscale, libavutil, and libavformat for program
// streams) that stands in for the MPEG-2 decoding library behind TMPEG2Decoder. It reads MPEG
// program streams (VOB, MPG) and elementary streams (M2V) with MPEG-1 or MPEG-2 video, whole
// files only, and works in frames of the stream's frame rate: frame 0 is the first picture a
// decoder shows (the earliest display time among the pictures that decode), and frame k is
// the picture due k frame durations later, that is the last one whose display time is at or
// before that moment. Where no picture starts at a frame's time (a lost picture, the repeated
// field of soft-telecined film) the picture before is shown again, as a player holds it; past
// the last picture's display time there is none. Reading in order and going to a frame follow
// this one rule. Every instance owns its reader, decoder and scaler, so instances alive side
// by side never share state.
//
// FFmpeg types stay out of this header: the video code links FFmpeg privately.

#include "core/fraction.h"
#include "video/mpeg2_gop_clock.h"
#include "video/video_library.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Mpeg2Source;

class Mpeg2Stream : public VideoStream {
public:
    Mpeg2Stream();
    ~Mpeg2Stream() override;
    Mpeg2Stream(const Mpeg2Stream&) = delete;
    Mpeg2Stream& operator=(const Mpeg2Stream&) = delete;

    // Opens the whole file, closing one that was open; of a transport stream, program number
    // Program (0: the first with MPEG-1/2 video). After success Info() is filled (a size of
    // 0 x 0 when the video carries no readable sequence header) and the stream stands at
    // frame 0. Raises EMPEG2Error for a program that is missing or not MPEG-1/2 video.
    OpenResult Open(const QString& FileName, int Program = 0) override;
    // The same for a source opened before (a DVD title's cells); null gives NotOpened.
    OpenResult Open(std::unique_ptr<Mpeg2Source> Ready);
    // The same for title Title of a DVD folder or image (OpenDvdTitleSource).
    OpenResult OpenDvdTitle(const QString& Path, int Title) override;
    void Close() override;
    bool IsOpen() const;

    const Mpeg2StreamInfo& Info() const override { return StreamInfo; }
    int64_t FileSize() const override;

    // Moves to a byte position and finds the frame of the first video picture with a time
    // stamp at or after it (an elementary stream stamps every picture); 0 or a negative
    // position is the start, frame 0. The next ReadFrame gives that frame. Returns false, and
    // leaves FoundFrame() unchanged, when no picture follows within a bounded read; the next
    // ReadFrame then gives null.
    bool SeekToByte(int64_t Position) override;
    // The frame Open or SeekToByte found last.
    int64_t FoundFrame() const override { return FoundAt; }
    // The display time of frame 0 in 1/90000 s (33 bits, unwrapped); 0 for a stream without
    // time stamps.
    int64_t OriginTime() const override;
    // The position last sought, or after ReadFrame the reader's byte position.
    int64_t Position() const override { return CurrentPosition; }
    // Every byte read from the file since it was opened, of any kind.
    int64_t BytesRead() const override;

    // Passes over Count frames (negative: goes back). Costs nothing by itself: the next
    // ReadFrame gets there by decoding forward when the target is near, else from the last
    // I-picture before the target, found by a search on time stamps (a program stream) or
    // in the index (an elementary stream), so any frame costs about the same few GOPs of
    // decoding however far into the stream it lies.
    void SkipFrames(int64_t Count) override;

    // The next frame as Height rows of Width * 3 bytes, blue-green-red, bottom row first, no
    // padding, converted with the colour matrix the stream signals; owned here and valid
    // until the next call. Null past the end of the stream (the frame position still moves
    // on by one).
    const uint8_t* ReadFrame() override;
    // The luma plane of the held picture, straight from the decoder (no conversion).
    LumaPlane FrameLuma() const override;

    // For the benchmark's comparison only: true makes skipping decode every skipped frame.
    void SetDecodeEverySkippedFrame(bool On) { DecodeEverything = On; }

private:
    struct FFmpegContext; // the FFmpeg contexts
    struct KeyPicture;

    bool OpenDecoder();
    void FindOrigin();
    bool CanDecodeTo(int64_t Target) const;
    bool Reposition(int64_t Target);
    bool FindKeyFor(int64_t Target, int64_t Below, KeyPicture& Key);
    bool SearchKeyPicture(int64_t Target, int64_t Below, KeyPicture& Key);
    bool HalveForKeyPicture(int64_t Target, int64_t Low, int64_t Below, KeyPicture& Key);
    bool FindKeyPicture(int64_t From, KeyPicture& Key);
    bool ReadKeyPicture(int64_t From, int64_t Bound, int64_t Pts, KeyPicture& Key);
    bool FindStamp(int64_t From, int64_t& Pts);
    bool FindCountedKey(int64_t Target, int64_t Below, KeyPicture& Key);
    void CountOn(int64_t Field);
    void StartDecoding(int64_t SyncField);
    int64_t ForwardLimit() const;
    int64_t ProbeBytes() const;
    bool SeekSource(int64_t Position);
    bool ReadVideoPacket();
    bool ReadBatch();
    void SettleBatch();
    bool DecodeNext();
    void TakeFrame();
    void HoldFrame();
    int64_t FieldOfTime(int64_t Pts) const;
    int64_t TimeOfField(int64_t Field) const;
    int64_t FrameOfTime(int64_t Pts) const;
    void Convert();

    std::unique_ptr<Mpeg2Source> Source;
    std::unique_ptr<FFmpegContext> FF;
    Mpeg2StreamInfo StreamInfo;
    int64_t FirstPts = 0; // display time of frame 0, in the source's time base
    int64_t FoundAt = 0;
    int64_t CurrentPosition = 0;
    int64_t GopFrames = 15;          // longest distance between I-pictures seen, in frames
    int64_t GopBytes = 0;            // longest byte distance between GOP starts seen
    int64_t LastKeyField = 0;        // display time of the last I-picture read
    int64_t NoStampFrom = INT64_MAX; // no picture with a time stamp from this byte on
    bool DecodeEverything = false;

    // The frame the next ReadFrame delivers, and whether a seek found nothing.
    int64_t NextIndex = 0;
    bool PastEnd = false;

    // Decoder state: Synced while it is fed packet after packet from an I-picture on.
    bool Synced = false;
    bool Drained = false; // the decoder gave its last frame
    int64_t SyncField = 0;
    GopClock Clock; // display times of the pictures fed to the decoder

    // A program stream whose pictures carry few time stamps (a raw stream muxed without
    // them) cannot be searched on its stamps: its I-pictures are counted from the start
    // instead, GOP by GOP, without decoding, as far as a go-to needs, and kept. Each with the
    // byte position of its GOP's first packet, the field its GOP starts at and its own, in
    // the count's fields (CountOrigin is frame 0).
    struct CountedKey {
        int64_t Position = 0;
        int64_t GopField = 0;
        int64_t KeyField = 0;
    };
    bool FewStamps = false;
    std::vector<CountedKey> CountedKeys;
    GopClock CountClock;
    int64_t CountedTo = 0; // the count goes on from this GOP's first packet
    bool CountDone = false;
    int64_t CountOrigin = -1;     // the field of frame 0, once the first GOP is counted
    int64_t PendingGopField = -1; // where the GOP decoding starts in begins, for the clock
    // The decoded pictures in hand: the last one at or before the frame asked for (held, shown
    // again while no later one is due) and the one after it (waiting). Each with its display
    // time and duration in fields and the frame it is first due at.
    struct DecodedPicture {
        bool Have = false;
        int64_t Field = 0;
        int64_t Fields = 2;
        int64_t Frame = 0;
    };
    DecodedPicture Held, Waiting;
    bool Converted = false; // Picture holds the held picture

    std::vector<uint8_t> Picture; // the BGR frame handed out
};
