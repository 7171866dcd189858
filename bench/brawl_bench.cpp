// One headless frame of the beat 'em up test stage while the prisoner fights: 8 enemies (the
// goal: at most 0.5 ms), and 30 to show how it grows.
#include <benchmark/benchmark.h>

#include "brawl/enemy/enemy_ai_nc.h"
#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/input/nc_input_manager.h"
#include "brawl/units/nc_health_system.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/time_effects.h"
#include "platform/physics/physics.h"
#include "platform/scene/resources.h"
#include "secret_stage.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The test stage with `enemies` fighters (its wave of three, then more of each kind), nobody able
// to die so the fight never ends; settled for a second.
vorthane::NCInputManager* fightingStage(int enemies) {
    vp::engine().reset();
    vp::resources().clear();
    vp::timeEffects().reset();
    vp::engine().setTimeScale(1);
    vorthane::EnemyManagerNC::reset();
    vp::random::seed(3);
    vp::Physics::resetSettings();
    vp::installPhysics();
    vp::installAnimation();
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    vp::SceneObject* stage = vp::resources().loadTemplate("BrawlTestStage");
    if (!stage) return nullptr;
    vp::engine().instantiate(*stage);
    const char* kinds[] = {"BrawlRusher", "BrawlBlocker", "BrawlThrower"};
    for (int i = 3; i < enemies; ++i) {
        vp::SceneObject* t = vp::resources().loadTemplate(kinds[i % 3]);
        const float side = i % 2 ? -1.0f : 1.0f;
        vp::engine().instantiate(*t, vp::Vec3(side * (3.0f + 0.6f * static_cast<float>(i % 10)), 0, -1.5f + 0.3f * static_cast<float>(i % 8)),
                                 vp::eulerToQuat(vp::Vec3(0, side > 0 ? 270.0f : 90.0f, 0)));
    }
    for (auto* h : vp::engine().findObjectsOfType<vorthane::NCHealthSystem>()) h->invulnerable = true;
    for (int i = 0; i < 60; ++i) vp::engine().frame(kFrame);
    return vp::engine().findObjectOfType<vorthane::NCInputManager>();
}

void fightFrames(benchmark::State& state) {
    vorthane::NCInputManager* input = fightingStage(static_cast<int>(state.range(0)));
    if (!input) {
        state.SkipWithError("the test stage did not load");
        return;
    }
    int frame = 0;
    const char* moves[] = {"Punch", "Punch", "Kick", "Punch"};
    for (auto _ : state) {
        if (++frame % 15 == 0) input->OnTouchScreenInputEvent(moves[(frame / 15) % 4], vorthane::NCBUTTONSTATE::PRESS);
        vp::engine().frame(kFrame);
    }
    state.counters["enemies"] = static_cast<double>(vorthane::EnemyManagerNC::enemyList.size());
    vp::engine().reset();
}

// One headless frame of the busiest area of a secret-mode stage (argument: the stage, 0..7) while
// the prisoner fights its wave (the goal: at most 0.5 ms).
void secretStageFrames(benchmark::State& state) {
    const int area = bench::playSecretStage(static_cast<int>(state.range(0)));
    auto* input = vp::engine().findObjectOfType<vorthane::NCInputManager>();
    if (area < 0 || !input) {
        state.SkipWithError("the secret mode's stage did not load");
        return;
    }
    int frame = 0;
    const char* moves[] = {"Punch", "Punch", "Kick", "Punch"};
    for (auto _ : state) {
        if (++frame % 15 == 0) input->OnTouchScreenInputEvent(moves[(frame / 15) % 4], vorthane::NCBUTTONSTATE::PRESS);
        vp::engine().frame(kFrame);
    }
    state.counters["area"] = area;
    state.counters["enemies"] = static_cast<double>(vorthane::EnemyManagerNC::enemyList.size());
    vp::engine().reset();
}

}  // namespace

BENCHMARK(secretStageFrames)->Name("BM_SecretStageBusiestAreaFrame")->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(fightFrames)->Name("BM_BrawlFightFrame")->Arg(8)->Arg(30)->Unit(benchmark::kMicrosecond);
