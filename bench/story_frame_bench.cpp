// One frame of every story level in play, headless: the objective closed, the HUD up, and the
// level's guards chasing the prisoner. Every 0.75 s of game time the prisoner gets full health and
// is put five metres from the next guard's post (on the side of his own starting spot), in sight
// of it but out of its reach, so the guards keep re-planning after him instead of standing over
// him. Each frame is timed on its own in the thread's CPU time (a loaded machine's preemption is
// not the game's): the counters give the median and the 99th percentile in microseconds, and
// "chasing" the mean number of guards chasing per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/controller/guard_ai.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "story_scene.h"

namespace {

constexpr int kSwap = 45;  // frames between putting the prisoner back

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

void BM_StoryFrameInPlay(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    int level = static_cast<int>(state.range(0));
    if (!bench::playStoryLevel(level) || !vp::ThirdPersonPlayer::Instance) {
        state.SkipWithError("the story level or its prisoner did not load");
        vp::engine().reset();
        return;
    }
    vp::ThirdPersonPlayer* player = vp::ThirdPersonPlayer::Instance.get();
    auto guards = vp::engine().findObjectsOfType<vp::GuardAI>();
    vp::Vec3 start = player->transform().position();
    std::vector<vp::Vec3> spots;
    for (vp::GuardAI* g : guards) {
        vp::Vec3 post = g->transform().position();
        vp::Vec3 away = vp::Vec3(start.x - post.x, 0, start.z - post.z);
        float len = glm::length(away);
        spots.push_back(len > 5.0f ? post + away * (5.0f / len) : start);
    }
    if (spots.empty()) spots.push_back(start);
    std::vector<double> samples;
    long chasing = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kSwap == 0) {
            player->setHealth(player->maxHealth);
            player->placeAt(spots[static_cast<size_t>(frame / kSwap) % spots.size()], {0, 0, 0});
        }
        double t0 = threadSeconds();
        vp::engine().frame(bench::kFrame);
        double seconds = threadSeconds() - t0;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        for (vp::GuardAI* g : guards) chasing += g->chasing() ? 1 : 0;
    }
    state.counters["guards"] = static_cast<double>(guards.size());
    state.counters["chasing"] = samples.empty() ? 0.0 : static_cast<double>(chasing) / static_cast<double>(samples.size());
    state.counters["p50_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
    vp::engine().reset();
    vp::log::setOutputEnabled(true);
}
BENCHMARK(BM_StoryFrameInPlay)->DenseRange(0, 9)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
