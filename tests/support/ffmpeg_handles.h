#pragma once

// Inside the test-video generator and its reference decoder: FFmpeg's objects owned by
// unique_ptr, failures as std::runtime_error, and the encoders.

#include "test_video.h"

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

[[noreturn]] void TestVideoFail(const std::string& What, int Code = 0);

inline void TestVideoCheck(int Code, const std::string& What) {
    if (Code < 0)
        TestVideoFail(What, Code);
}

struct TCodecDeleter {
    void operator()(AVCodecContext* C) const { avcodec_free_context(&C); }
};
struct TFrameDeleter {
    void operator()(AVFrame* F) const { av_frame_free(&F); }
};
struct TPacketDeleter {
    void operator()(AVPacket* P) const { av_packet_free(&P); }
};
struct TOutputDeleter {
    void operator()(AVFormatContext* F) const {
        if (F->pb)
            avio_closep(&F->pb);
        avformat_free_context(F);
    }
};
struct TInputDeleter {
    void operator()(AVFormatContext* F) const { avformat_close_input(&F); }
};
using TCodec = std::unique_ptr<AVCodecContext, TCodecDeleter>;
using TFrame = std::unique_ptr<AVFrame, TFrameDeleter>;
using TPacket = std::unique_ptr<AVPacket, TPacketDeleter>;
using TOutput = std::unique_ptr<AVFormatContext, TOutputDeleter>;
using TInput = std::unique_ptr<AVFormatContext, TInputDeleter>;

// One frame's duration at a rate, as the time base of the encoders.
AVRational TestFrameDuration(TTestFrameRate Rate);
// The encoders, opened for Spec's pictures and rate. GlobalHeader: the muxer wants the
// codec's headers apart from its packets.
TCodec OpenMpeg2Encoder(const TTestVideoSpec& Spec, bool GlobalHeader);
TCodec OpenH264Encoder(const TTestVideoSpec& Spec);
TCodec OpenAudioEncoder(bool GlobalHeader);
