// One headless frame of the beat 'em up test stage while the prisoner fights: 8 enemies (the
// goal: at most 0.5 ms), and 30 to show how it grows. And the autoplay player clearing the test
// stage (3 enemies) and the eight-enemy fight, as a multiple of real time (the goal: at least 200x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "brawl/autoplay/brawl_autoplay_nc.h"
#include "brawl/enemy/enemy_ai_nc.h"
#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/input/nc_input_manager.h"
#include "brawl/player/player_combat_nc.h"
#include "brawl/units/nc_health_system.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/time_effects.h"
#include "platform/input/input.h"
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


// The test stage with `enemies` fighters (its wave of three, then up to five more on both sides of
// the prisoner), the autoplay player
// on, played until the registry is empty (or two minutes of game time). Counters: the game
// seconds a clear takes, and game seconds played per real second (the multiple of real time).
void autoplayClears(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    double gameSeconds = 0, realSeconds = 0, kept = 0;
    int cleared = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vp::engine().reset();
        vp::resources().clear();
        vp::timeEffects().reset();
        vp::engine().setTimeScale(1);
        vorthane::EnemyManagerNC::reset();
        vp::random::seed(7 + runs);
        vp::Physics::resetSettings();
        vp::installPhysics();
        vp::installAnimation();
        vp::input().reset();
        vp::engine().removeSystem("bench.input");
        vp::engine().addSystem(vp::Phase::Input, "bench.input",
                               [] { vp::input().beginFrame(static_cast<float>(vp::engine().time().unscaledDeltaTime)); });
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        vp::SceneObject* stage = vp::resources().loadTemplate("BrawlTestStage");
        if (!stage) {
            state.SkipWithError("the test stage did not load");
            return;
        }
        vp::engine().instantiate(*stage);
        const struct { const char* kind; float x, z, yaw; } more[] = {
            {"BrawlRusher", 4, -1, 270}, {"BrawlBlocker", -5, -0.5f, 90}, {"BrawlThrower", 6, 0, 270},
            {"BrawlRusher", -3, 1, 90},  {"BrawlBlocker", 8, 0.5f, 270},
        };
        for (int i = 3; i < enemies && i - 3 < 5; ++i) {
            const auto& m = more[i - 3];
            if (vp::SceneObject* t = vp::resources().loadTemplate(m.kind))
                vp::engine().instantiate(*t, vp::Vec3(m.x, 0, m.z), vp::eulerToQuat(vp::Vec3(0, m.yaw, 0)));
        }
        for (int i = 0; i < 20; ++i) vp::engine().frame(kFrame);
        vp::engine().createObject("Autoplay")->addComponent<vorthane::BrawlAutoplayNC>();
        const double start = vp::engine().time().time;
        auto* combat = vp::engine().findObjectOfType<vorthane::PlayerCombatNC>();
        auto* prisoner = combat ? combat->object()->getComponent<vorthane::NCHealthSystem>() : nullptr;
        state.ResumeTiming();
        const auto wallStart = std::chrono::steady_clock::now();
        int frames = 0;
        while (!vorthane::EnemyManagerNC::enemyList.empty() && frames < 120 * 60) {
            vp::engine().frame(kFrame);
            ++frames;
        }
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        gameSeconds += vp::engine().time().time - start;
        ++runs;
        if (vorthane::EnemyManagerNC::enemyList.empty() && prisoner && prisoner->CurrentHp > 0) {
            ++cleared;
            kept += prisoner->CurrentHp;
        }
    }
    state.counters["clear_s"] = runs ? gameSeconds / runs : 0;
    state.counters["x_realtime"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
    state.counters["cleared"] = runs ? static_cast<double>(cleared) / runs : 0;
    state.counters["hp_kept"] = cleared ? kept / cleared : 0;
    vp::engine().removeSystem("bench.input");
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

// The autoplay player clearing all eight secret-mode stages in turn, each from its start to its
// completion panel (or the prisoner's death, or four minutes of game time). Counters: the game
// seconds played per real second over the eight (the goal: at least 200x), the stages cleared,
// and per stage its clear time ("sK_s") and the health kept ("sK_hp").
void autoplayClearsSecretStages(benchmark::State& state) {
    double gameSeconds = 0, realSeconds = 0;
    int cleared = 0, runs = 0;
    std::vector<double> clearTime(8, 0), kept(8, 0);
    for (auto _ : state) {
        for (int k = 0; k < 8; ++k) {
            state.PauseTiming();
            vp::input().reset();
            const bool started = bench::startSecretStage(k, 7);
            vp::engine().removeSystem("bench.input");
            vp::engine().addSystem(vp::Phase::Input, "bench.input",
                                   [] { vp::input().beginFrame(static_cast<float>(vp::engine().time().unscaledDeltaTime)); });
            vp::SceneObject* panel = vp::engine().findByPath("BeatEmUpAll/NewUI/Menus/StageCompletePanel");
            auto* combat = vp::engine().findObjectOfType<vorthane::PlayerCombatNC>();
            auto* prisoner = combat ? combat->object()->getComponent<vorthane::NCHealthSystem>() : nullptr;
            if (!started || !panel || !prisoner) {
                state.SkipWithError("the secret mode's stage did not load");
                return;
            }
            vp::engine().createObject("Autoplay")->addComponent<vorthane::BrawlAutoplayNC>();
            const double start = vp::engine().time().time;
            state.ResumeTiming();
            const auto wallStart = std::chrono::steady_clock::now();
            int frames = 0;
            while (!panel->activeInHierarchy() && prisoner->CurrentHp > 0 && frames < 240 * 60) {
                vp::engine().frame(kFrame);
                ++frames;
            }
            realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            const double played = vp::engine().time().time - start;
            gameSeconds += played;
            if (panel->activeInHierarchy()) {
                ++cleared;
                clearTime[static_cast<size_t>(k)] += played;
                kept[static_cast<size_t>(k)] += prisoner->CurrentHp;
            }
        }
        ++runs;
    }
    state.counters["x_realtime"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
    state.counters["cleared"] = runs ? static_cast<double>(cleared) / runs : 0;
    for (int k = 0; k < 8; ++k) {
        state.counters["s" + std::to_string(k) + "_s"] = runs ? clearTime[static_cast<size_t>(k)] / runs : 0;
        state.counters["s" + std::to_string(k) + "_hp"] = runs ? kept[static_cast<size_t>(k)] / runs : 0;
    }
    vp::engine().removeSystem("bench.input");
    vp::engine().reset();
}

}  // namespace

BENCHMARK(autoplayClearsSecretStages)->Name("BM_AutoplayClearsSecretStages")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(secretStageFrames)->Name("BM_SecretStageBusiestAreaFrame")->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(fightFrames)->Name("BM_BrawlFightFrame")->Arg(8)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(autoplayClears)->Name("BM_AutoplayClearsStage")->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
