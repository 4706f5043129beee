#pragma once

// Inside Mpeg2Stream: the FFmpeg contexts it owns and the bounds of its reading, shared by
// its source files (finding frames, searching for I-pictures, decoding them).

#include "video/mpeg2_stream.h"

#include <array>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

// The time-stamp search stops halving below this span and decodes forward from there.
constexpr int64_t MinSearchSpan = 64 * 1024;

// An I-picture found to start decoding from.
struct Mpeg2Stream::KeyPicture {
    int64_t SearchFrom = 0; // the byte position whose search found it
    int64_t Pts = 0;
};

// The first frame whose time (2 fields a frame) is at or after the field: the frame at which
// a picture shown from that field is first due.
inline int64_t FrameOfField(int64_t Field) {
    return Field >= 0 ? (Field + 1) / 2 : -(-Field / 2);
}

struct Mpeg2Stream::FFmpegContext {
    AVCodecContext* Codec = nullptr;
    // The converter of pictures other than 4:2:0 at the size reported at open, made for the
    // pixel format, width, height, colour matrix and range in ScalerSetting.
    SwsContext* Scaler = nullptr;
    std::array<int, 5> ScalerSetting = {};
    AVPacket* Packet = av_packet_alloc();
    AVFrame* Frame = av_frame_alloc(); // the waiting picture
    AVFrame* Held = av_frame_alloc();  // the held picture
    bool PacketHeld = false;           // Packet is read but not yet sent to the decoder
    bool EofSent = false;
    // The packets of one GOP, read ahead so their time stamps can be settled together.
    std::vector<AVPacket*> Batch;
    size_t BatchNext = 0;

    void ClearBatch() {
        for (AVPacket*& Queued : Batch)
            av_packet_free(&Queued);
        Batch.clear();
        BatchNext = 0;
    }

    ~FFmpegContext() {
        ClearBatch();
        sws_freeContext(Scaler);
        avcodec_free_context(&Codec);
        av_frame_free(&Held);
        av_frame_free(&Frame);
        av_packet_free(&Packet);
    }
};
