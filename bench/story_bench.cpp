// Costs of the story scene, headless: loading it (the HUD, the ten levels, the prisoner, the
// companion and both cameras), and one frame of the yard level (level 2) with its three guards
// chasing the prisoner on the level's NavGrid.
//
// The load is timed from an almost empty scene, so tearing down the previous story scene is not
// in the figure. The frame figure keeps the chase going: every few seconds of game time (timing
// paused) the prisoner is put back at the yard door with full health, so the guards never stop
// to stand over a beaten prisoner and keep re-planning their paths.
#include <benchmark/benchmark.h>

#include "platform/animation/animation_system.h"
#include "platform/controller/guard_ai.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "shell/level_selection.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kStoryScene = 5;
constexpr int kEmptyScene = 6;  // the unused scene of the catalogue: one empty root
constexpr int kYard = 2;

// A fresh engine with the frame systems a story level needs and the game's content folder.
bool startEngine() {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    vp::Physics::resetSettings();
    vp::installPhysics();
    vp::installAnimation();
    return vp::scenes().init(VORTHANE_CONTENT_DIR);
}

void stopEngine() {
    vp::engine().reset();
    vp::log::setOutputEnabled(true);
}

void BM_LoadStoryScene(benchmark::State& state) {
    if (!startEngine()) {
        state.SkipWithError("no scene catalogue");
        return;
    }
    vorthane::LevelSelection::levelNumber = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vp::scenes().loadNow(kEmptyScene);
        state.ResumeTiming();
        if (!vp::scenes().loadNow(kStoryScene)) {
            state.SkipWithError("the story scene did not load");
            break;
        }
    }
    int objects = 0;
    vp::engine().walk([&](vp::SceneObject*) { return ++objects, true; });
    state.counters["objects"] = objects;
    stopEngine();
}
BENCHMARK(BM_LoadStoryScene)->Unit(benchmark::kMillisecond);

void BM_YardFrameGuardsChasing(benchmark::State& state) {
    if (!startEngine()) {
        state.SkipWithError("no scene catalogue");
        return;
    }
    vorthane::LevelSelection::levelNumber = kYard;
    if (!vp::scenes().loadNow(kStoryScene) || !vp::ThirdPersonPlayer::Instance) {
        state.SkipWithError("the story scene or its prisoner did not load");
        stopEngine();
        return;
    }
    vp::ThirdPersonPlayer* player = vp::ThirdPersonPlayer::Instance.get();
    const vp::Vec3 start = player->transform().position();
    auto guards = vp::engine().findObjectsOfType<vp::GuardAI>();
    constexpr int kLap = 240;  // frames between putting the prisoner back
    int frame = 0;
    int chasing = 0;
    for (auto _ : state) {
        if (++frame % kLap == 0) {
            state.PauseTiming();
            player->setHealth(player->maxHealth);
            player->placeAt(start, {0, 0, 0});
            state.ResumeTiming();
        }
        vp::engine().frame(kFrame);
    }
    for (vp::GuardAI* g : guards) chasing += g->chasing() ? 1 : 0;
    state.counters["guards"] = static_cast<double>(guards.size());
    state.counters["chasing"] = static_cast<double>(chasing);
    stopEngine();
}
BENCHMARK(BM_YardFrameGuardsChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
