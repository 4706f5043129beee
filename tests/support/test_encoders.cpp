// The encoders of the test-video generator: MPEG-2 video as DVDs and broadcasts carry it,
// H.264 for the programs the decoder must refuse, MP2 audio.

#include "ffmpeg_handles.h"

#include <algorithm>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

AVColorSpace ColorspaceOf(TTestMatrix Matrix) {
    switch (Matrix) {
    case TTestMatrix::Bt709:
        return AVCOL_SPC_BT709;
    case TTestMatrix::Fcc:
        return AVCOL_SPC_FCC;
    case TTestMatrix::Smpte240m:
        return AVCOL_SPC_SMPTE240M;
    case TTestMatrix::Unspecified:
        break;
    }
    return AVCOL_SPC_UNSPECIFIED;
}

// A video encoder's context for Spec's pictures, rate and GOP length, not yet opened.
TCodec VideoEncoder(AVCodecID Id, const std::string& Name, const TTestVideoSpec& Spec) {
    const AVCodec* Codec = avcodec_find_encoder(Id);
    if (!Codec)
        TestVideoFail("no " + Name + " encoder in libavcodec");
    TCodec C(avcodec_alloc_context3(Codec));
    C->width = Spec.Width;
    C->height = Spec.Height;
    C->pix_fmt = AV_PIX_FMT_YUV420P;
    C->time_base = TestFrameDuration(Spec.FrameRate);
    C->framerate = av_inv_q(C->time_base);
    C->gop_size = Spec.GopSize;
    return C;
}

// Opens an encoder's context made above.
TCodec Opened(TCodec C, const std::string& Name) {
    TestVideoCheck(avcodec_open2(C.get(), C->codec, nullptr),
                   "cannot open the " + Name + " encoder");
    return C;
}

} // namespace

AVRational TestFrameDuration(TTestFrameRate Rate) {
    switch (Rate) {
    case TTestFrameRate::Fps29_97:
        return {1001, 30000};
    case TTestFrameRate::Fps23_976:
        return {1001, 24000};
    case TTestFrameRate::Fps50:
        return {1, 50};
    case TTestFrameRate::Fps59_94:
        return {1001, 60000};
    case TTestFrameRate::Fps25:
        break;
    }
    return {1, 25};
}

TCodec OpenMpeg2Encoder(const TTestVideoSpec& Spec, bool GlobalHeader) {
    TCodec C = VideoEncoder(AV_CODEC_ID_MPEG2VIDEO, "MPEG-2", Spec);
    // MPEG-2 codes the display aspect; libavcodec takes it as the sample aspect that gives it.
    const AVRational Display =
        Spec.Aspect == TTestAspect::Ratio16x9 ? AVRational{16, 9} : AVRational{4, 3};
    C->sample_aspect_ratio = av_mul_q(Display, AVRational{Spec.Height, Spec.Width});
    C->max_b_frames = Spec.BFrames;
    if (Spec.Interlaced) {
        C->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        C->field_order = AV_FIELD_TT;
    }
    // A regular GOP pattern: no extra I-frames at scene changes (closed GOPs require this).
    av_opt_set_int(C.get(), "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
    // The recorder-style first GOP is cut from an open GOP.
    if (Spec.Gop == TTestGop::Closed && !Spec.LeadingBFrames)
        C->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    // A matrix other than unspecified makes the encoder write a sequence display extension;
    // a display height asks for one.
    C->colorspace = ColorspaceOf(Spec.Matrix);
    if (Spec.DisplayHeight > 0)
        av_opt_set_int(C.get(), "seq_disp_ext", 1, AV_OPT_SEARCH_CHILDREN);
    if (Spec.BitRateKbit > 0) {
        C->bit_rate = int64_t{Spec.BitRateKbit} * 1000;
        C->rc_min_rate = C->rc_max_rate = C->bit_rate;
        C->rc_buffer_size = static_cast<int>(std::min<int64_t>(C->bit_rate / 2, 1835008));
        C->rc_initial_buffer_occupancy = C->rc_buffer_size * 3 / 4;
    } else {
        C->flags |= AV_CODEC_FLAG_QSCALE;
        C->global_quality = FF_QP2LAMBDA * 4;
    }
    if (GlobalHeader)
        C->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return Opened(std::move(C), "MPEG-2");
}

// H.264 as HD broadcasts carry it, for the programs the decoder must refuse.
TCodec OpenH264Encoder(const TTestVideoSpec& Spec) {
    TCodec C = VideoEncoder(AV_CODEC_ID_H264, "H.264", Spec);
    av_opt_set(C->priv_data, "preset", "ultrafast", 0);
    return Opened(std::move(C), "H.264");
}

TCodec OpenAudioEncoder(bool GlobalHeader) {
    const AVCodec* Codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!Codec)
        TestVideoFail("no MP2 encoder in libavcodec");
    TCodec C(avcodec_alloc_context3(Codec));
    C->sample_fmt = AV_SAMPLE_FMT_S16;
    C->sample_rate = 48000;
    C->bit_rate = 192000;
    av_channel_layout_default(&C->ch_layout, 2);
    C->time_base = {1, 48000};
    if (GlobalHeader)
        C->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    TestVideoCheck(avcodec_open2(C.get(), Codec, nullptr), "cannot open the MP2 encoder");
    return C;
}
