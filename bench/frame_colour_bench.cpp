// What turning a decoded 4:2:0 picture into the 24-bit picture the crop window shows costs, per
// 720 x 576 and 1920 x 1080 frame: the conversion as it was (libswscale, each pixel given the
// chroma sample of its block, accurate rounding), the interpolated conversion now used
// (progressive and interlaced), and libswscale's own accurate conversion with the same bicubic
// filter and siting, which the program does not use for 4:2:0 pictures. Frames of saturated
// blocks over noise, CPU time of this thread.
#include "video/yuv_to_rgb.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Planes {
    int Width, Height;
    std::vector<uint8_t> Y, U, V;
    std::vector<uint8_t> Out;

    Planes(int W, int H)
        : Width(W), Height(H), Y(size_t(W) * H), U(size_t(W) * H / 4), V(U.size()),
          Out(size_t(W) * H * 3) {
        std::mt19937 Random(7);
        for (int Row = 0; Row < H; ++Row)
            for (int X = 0; X < W; ++X)
                Y[size_t(Row) * W + X] =
                    static_cast<uint8_t>(16 + (X / 8 + Row / 8) % 2 * 160 + Random() % 40);
        for (size_t I = 0; I < U.size(); ++I) {
            U[I] = static_cast<uint8_t>(I / 5 % 2 ? 240 : 16);
            V[I] = static_cast<uint8_t>(16 + Random() % 225);
        }
    }
};

const int Sizes[2][2] = {{720, 576}, {1920, 1080}};

void Interpolated(benchmark::State& State) {
    Planes P(Sizes[State.range(0)][0], Sizes[State.range(0)][1]);
    Yuv420Picture Picture;
    Picture.Planes[0] = P.Y.data();
    Picture.Planes[1] = P.U.data();
    Picture.Planes[2] = P.V.data();
    Picture.Strides[0] = P.Width;
    Picture.Strides[1] = Picture.Strides[2] = P.Width / 2;
    Picture.Width = P.Width;
    Picture.Height = P.Height;
    Picture.Interlaced = State.range(1);
    for (auto _ : State) {
        ConvertYuv420ToBgr(Picture, P.Out.data(), P.Width * 3);
        benchmark::DoNotOptimize(P.Out.data());
    }
}

// libswscale from 4:2:0 to blue-green-red with Flags, the chroma sited as Kind says.
void Swscale(benchmark::State& State, int Flags, bool MpegSiting) {
    Planes P(Sizes[State.range(0)][0], Sizes[State.range(0)][1]);
    SwsContext* Scaler = sws_alloc_context();
    av_opt_set_int(Scaler, "srcw", P.Width, 0);
    av_opt_set_int(Scaler, "srch", P.Height, 0);
    av_opt_set_int(Scaler, "src_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(Scaler, "dstw", P.Width, 0);
    av_opt_set_int(Scaler, "dsth", P.Height, 0);
    av_opt_set_int(Scaler, "dst_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(Scaler, "sws_flags", Flags, 0);
    if (MpegSiting) {
        av_opt_set_int(Scaler, "src_h_chr_pos", 0, 0);
        av_opt_set_int(Scaler, "src_v_chr_pos", 128, 0);
    }
    if (sws_init_context(Scaler, nullptr, nullptr) < 0) {
        State.SkipWithError("libswscale refused the conversion");
        sws_freeContext(Scaler);
        return;
    }
    const uint8_t* const From[4] = {P.Y.data(), P.U.data(), P.V.data(), nullptr};
    const int FromStrides[4] = {P.Width, P.Width / 2, P.Width / 2, 0};
    uint8_t* const To[4] = {P.Out.data(), nullptr, nullptr, nullptr};
    const int ToStrides[4] = {P.Width * 3, 0, 0, 0};
    for (auto _ : State) {
        sws_scale(Scaler, From, FromStrides, 0, P.Height, To, ToStrides);
        benchmark::DoNotOptimize(P.Out.data());
    }
    sws_freeContext(Scaler);
}

void NearestAsBefore(benchmark::State& State) {
    Swscale(State, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, false);
}

void SwscaleBicubic(benchmark::State& State) {
    Swscale(State, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_BITEXACT, true);
}

} // namespace

// Arguments: size (0: 720 x 576, 1: 1920 x 1080), interlaced.
BENCHMARK(NearestAsBefore)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(Interpolated)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(SwscaleBicubic)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
