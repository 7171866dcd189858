// One headless frame of the story scene with each mini-game panel open over the level behind it:
// the wire board (its light stepping, its countdown), the lock pick (the pick sliding over the
// pins' 2D trigger rectangles) and the keypad (its time and text every frame); the frame's logic
// with the UI draw list built as the window builds it, and the draw list alone.
// "items" is how many entries one build of the list makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "minigame_scene.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_2d.h"
#include "platform/window/ui_draw_list.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWindBack = 600;  // frames between windings of the countdowns

bool start(benchmark::State& state, int game, bool open = true) {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    vp::input().setScreenSize(kWidth, kHeight);
    vp::installPhysics2D();
    if (bench::openMiniGame(game, open)) return true;
    state.SkipWithError("the mini-game's level did not load or its panel did not open");
    return false;
}

void finish() {
    vp::engine().reset();
    vp::log::setOutputEnabled(true);
}

// Arguments: 0 the wire board, 1 the lock pick, 2 the keypad; then 1 with its panel open, 0
// the same level in play with no panel (the level's own share of the figure).
void BM_MiniGameFrameAndDrawList(benchmark::State& state) {
    const int game = static_cast<int>(state.range(0));
    if (start(state, game, state.range(1) != 0)) {
        std::vector<vp::window::UiDrawItem> list;
        int frame = 0;
        for (auto _ : state) {
            if (++frame % kWindBack == 0) {
                state.PauseTiming();
                bench::keepMiniGameOpen(game);
                state.ResumeTiming();
            }
            vp::engine().frame(bench::kFrame);
            vp::window::buildUiDrawList(list);
            benchmark::DoNotOptimize(list.data());
        }
        state.counters["items"] = static_cast<double>(list.size());
        state.SetLabel(bench::kMiniGameName[game]);
    }
    finish();
}
BENCHMARK(BM_MiniGameFrameAndDrawList)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMicrosecond);

void BM_MiniGameDrawList(benchmark::State& state) {
    const int game = static_cast<int>(state.range(0));
    if (start(state, game)) {
        std::vector<vp::window::UiDrawItem> list;
        vp::window::buildUiDrawList(list);
        for (auto _ : state) {
            vp::window::buildUiDrawList(list);
            benchmark::DoNotOptimize(list.data());
        }
        state.counters["items"] = static_cast<double>(list.size());
        state.SetLabel(bench::kMiniGameName[game]);
    }
    finish();
}
BENCHMARK(BM_MiniGameDrawList)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
