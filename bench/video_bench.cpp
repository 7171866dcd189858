// Video decoding: one 1280x720 picture of a Theora video, decoded and converted to the RGBA the
// window uploads, and decoded alone (what a run without a screen still does to count and time
// pictures). Measured in real time: the decoder works on two threads of its own. The video is
// made once, by the game's own encoder, from moving shapes over gradients.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/video/video_decoder.h"
#include "platform/video/video_encoder.h"

namespace {

constexpr int kW = 1280, kH = 720, kFrames = 48;

const std::string& video720() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / ("vorthane-bench-720p-" + std::to_string(::getpid()) + ".ogv")).string();
        vp::VideoEncoding e;
        e.width = kW;
        e.height = kH;
        e.frameRate = 24;
        e.quality = 4;
        e.sampleRate = 0;
        vp::VideoEncoder enc;
        std::string error;
        if (!enc.open(p, e, error)) return std::string();
        vp::ImagePixels pic;
        pic.width = kW;
        pic.height = kH;
        pic.rgba.resize(static_cast<size_t>(kW) * kH * 4);
        for (int f = 0; f < kFrames; ++f) {
            const float cx = kW * (0.3f + 0.4f * std::sin(f * 0.13f)), cy = kH * (0.5f + 0.3f * std::cos(f * 0.11f));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    uint8_t* px = &pic.rgba[(static_cast<size_t>(y) * kW + x) * 4];
                    const float d = std::hypot(x - cx, y - cy);
                    const bool disc = d < 160, stripe = ((x + f * 6) / 40) % 2 == 0;
                    px[0] = static_cast<uint8_t>(disc ? 240 : 40 + x * 120 / kW);
                    px[1] = static_cast<uint8_t>(disc ? 140 : 50 + y * 100 / kH + (stripe ? 20 : 0));
                    px[2] = static_cast<uint8_t>(disc ? 40 : 70 + (x ^ y) % 23);
                    px[3] = 255;
                }
            if (!enc.addFrame(pic, error)) return std::string();
        }
        if (!enc.finish(error)) return std::string();
        std::atexit([] { std::filesystem::remove(video720()); });
        return p;
    }();
    return path;
}

void decodeFrames(benchmark::State& state, bool convert) {
    const std::string& path = video720();
    if (path.empty()) {
        state.SkipWithError("could not make the 720p video");
        return;
    }
    vp::VideoDecoder decoder;
    std::string error;
    if (!decoder.open(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    vp::ImagePixels pixels;
    int64_t index = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (!decoder.nextFrame(convert ? &pixels : nullptr, index, seconds)) {
            state.PauseTiming();
            decoder.open(path, error);
            state.ResumeTiming();
            decoder.nextFrame(convert ? &pixels : nullptr, index, seconds);
        }
        benchmark::DoNotOptimize(index);
    }
    state.counters["width"] = decoder.info().width;
    state.counters["height"] = decoder.info().height;
}

void BM_VideoDecodeFrame720pToRgba(benchmark::State& state) { decodeFrames(state, true); }
void BM_VideoDecodeFrame720pOnly(benchmark::State& state) { decodeFrames(state, false); }

BENCHMARK(BM_VideoDecodeFrame720pToRgba)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VideoDecodeFrame720pOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
