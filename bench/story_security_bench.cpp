// One headless frame of the busiest guarded level, the gatehouse (level 9: two sweeping cameras,
// three police, three doors, the companion following), in play with the objective closed:
// quiet, with the cameras sweeping, and with the police out and chasing while the cameras go on
// sweeping (the police released as an alarm releases them, the cameras kept on so both costs are
// in the figure).
//
// The prisoner stands in the middle of the courtyard, out of the cameras' sight; every 0.75 s of
// game time (timing paused) he is put at the other of two spots four metres apart with full
// health, so the police keep re-planning after him. "chasing" is the mean number of police
// chasing per timed frame; "cameras" counts the sweeping cameras at the end; "median_us" and
// "p99_us" are those of the timed frames one by one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/controller/guard_ai.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"
#include "story/security/camera_handler.h"
#include "story_scene.h"

namespace {

constexpr int kGatehouse = 9;

void frameOfTheGatehouse(benchmark::State& state, bool policeOut) {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    if (!bench::playStoryLevel(kGatehouse) || !vp::ThirdPersonPlayer::Instance || !vorthane::GameManager::Instance) {
        state.SkipWithError("the gatehouse did not load into play");
        vp::engine().reset();
        return;
    }
    vp::ThirdPersonPlayer* player = vp::ThirdPersonPlayer::Instance.get();
    const vp::Vec3 spots[2] = {{-2.0f, 0.0f, 5.0f}, {2.0f, 0.0f, 5.0f}};
    player->placeAt(spots[0], {0, 0, 0});
    if (policeOut) {
        vorthane::GameManager::Instance->activatingCameraEnemy(true);
        vorthane::GameManager::Instance->lockAllDoors();
    }
    std::vector<vp::GuardAI*> police;
    for (vp::GuardAI* g : vp::engine().findObjectsOfType<vp::GuardAI>())
        if (g->isActiveAndEnabled()) police.push_back(g);
    constexpr int kSwap = 45;
    int frame = 0;
    long chasing = 0, frames = 0;
    std::vector<double> frameUs;
    for (auto _ : state) {
        if (++frame % kSwap == 0) {
            state.PauseTiming();
            player->setHealth(player->maxHealth);
            player->placeAt(spots[(frame / kSwap) % 2], {0, 0, 0});
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        vp::engine().frame(bench::kFrame);
        frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        for (vp::GuardAI* g : police) chasing += g->chasing() ? 1 : 0;
        ++frames;
    }
    int sweeping = 0;
    for (vorthane::CameraHandler* c : vp::engine().findObjectsOfType<vorthane::CameraHandler>())
        sweeping += c->isActiveAndEnabled() ? 1 : 0;
    state.counters["police"] = static_cast<double>(police.size());
    state.counters["chasing"] = frames > 0 ? static_cast<double>(chasing) / frames : 0.0;
    state.counters["cameras"] = sweeping;
    if (!frameUs.empty()) {
        std::sort(frameUs.begin(), frameUs.end());
        state.counters["median_us"] = frameUs[frameUs.size() / 2];
        state.counters["p99_us"] = frameUs[std::min(frameUs.size() - 1, frameUs.size() * 99 / 100)];
    }
    vp::engine().reset();
    vp::log::setOutputEnabled(true);
}

void BM_GuardedLevelFrameQuiet(benchmark::State& state) { frameOfTheGatehouse(state, false); }
BENCHMARK(BM_GuardedLevelFrameQuiet)->Unit(benchmark::kMicrosecond);

void BM_GuardedLevelFramePoliceChasing(benchmark::State& state) { frameOfTheGatehouse(state, true); }
BENCHMARK(BM_GuardedLevelFramePoliceChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
