// CPU cost of building the UI draw list alone, headless (no window, no GL): the story scene's
// HUD with a level chosen and settled, and the main menu. The list is refilled in place, as the
// window does each frame; "items" is how many entries one build makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/ui_draw_list.h"
#include "story_scene.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A fresh engine at the window's size, quiet logs.
void startEngine() {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    vp::input().setScreenSize(kWidth, kHeight);
}

bool loadMainMenu() {
    if (!vp::scenes().init(VORTHANE_CONTENT_DIR) || !vp::scenes().loadNow("MainMenu")) return false;
    vp::engine().frame(bench::kFrame);
    return true;
}

// Times buildUiDrawList into one reused list.
void buildLists(benchmark::State& state) {
    std::vector<vp::window::UiDrawItem> list;
    vp::window::buildUiDrawList(list);
    for (auto _ : state) {
        vp::window::buildUiDrawList(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(list.size());
}

void finish() {
    vp::engine().reset();
    vp::log::setOutputEnabled(true);
}

// Argument: the story level (0..9).
void BM_UiDrawListStoryLevel(benchmark::State& state) {
    startEngine();
    if (!bench::loadStoryLevel(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the story scene did not load");
    } else {
        buildLists(state);
    }
    finish();
}
BENCHMARK(BM_UiDrawListStoryLevel)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_UiDrawListMainMenu(benchmark::State& state) {
    startEngine();
    if (!loadMainMenu()) {
        state.SkipWithError("the main menu did not load");
    } else {
        buildLists(state);
    }
    finish();
}
BENCHMARK(BM_UiDrawListMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
