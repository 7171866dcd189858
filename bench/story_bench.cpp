// Costs of the story scene, headless: loading it (the HUD, the ten levels, the prisoner, the
// companion and both cameras), and one frame of the yard level (level 2) with its three guards
// chasing the prisoner on the level's NavGrid.
//
// The load is timed from an almost empty scene, so tearing down the previous story scene is not
// in the figure. The yard's guards keep to their posts until the prisoner comes within their sight,
// so the frame figure puts him in the middle of the yard, in sight of all three, and keeps the
// chase going: every 0.75 s of game time (timing paused) he is put at the other of two spots
// eight metres apart, with full health, so the guards seldom reach him and stand, but keep
// re-planning their paths after him. "chasing" is the mean number of guards chasing per timed
// frame (3 when all of them chase all the time).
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

void BM_StoryYardFrameGuardsChasing(benchmark::State& state) {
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
    auto guards = vp::engine().findObjectsOfType<vp::GuardAI>();
    // The middle of the yard, in sight of all three guards at their posts, and two open spots on
    // either side of it, each in sight of a guard closing in on the other.
    const vp::Vec3 middle{-1.0f, 0.0f, 10.0f};
    const vp::Vec3 spots[2] = {{-4.0f, 0.0f, 7.5f}, {2.0f, 0.0f, 12.5f}};
    constexpr int kSwap = 45;  // frames between moving the prisoner
    int frame = 0;
    long chasing = 0;
    long frames = 0;
    player->placeAt(middle, {0, 0, 0});
    for (auto _ : state) {
        if (++frame % kSwap == 0) {
            state.PauseTiming();
            player->setHealth(player->maxHealth);
            player->placeAt(spots[(frame / kSwap) % 2], {0, 0, 0});
            state.ResumeTiming();
        }
        vp::engine().frame(kFrame);
        for (vp::GuardAI* g : guards) chasing += g->chasing() ? 1 : 0;
        ++frames;
    }
    state.counters["guards"] = static_cast<double>(guards.size());
    state.counters["chasing"] = frames > 0 ? static_cast<double>(chasing) / frames : 0.0;
    stopEngine();
}
BENCHMARK(BM_StoryYardFrameGuardsChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
