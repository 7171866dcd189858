// Costs of the fighting engine: one battle frame of two CPUs in the thick of it (goal <= 0.1 ms
// headless), and saving and restoring the whole battle state (goal <= 10 us, for rollback).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/fighting/battle.h"
#include "platform/fighting/cpu_opponent.h"

namespace {

using namespace vp::fighting;

const Roster& roster() {
    static const Roster r = [] {
        Roster loaded;
        loadRosterFile(std::string(VORTHANE_CONTENT_DIR) + "/packs/assets/fighting/roster.json", loaded);
        return loaded;
    }();
    return r;
}

// A battle two top-level CPUs have been fighting for a while, close together.
struct Fight {
    Battle battle{roster(), 0, 2};
    CpuOpponent first{0, 9, 3}, second{1, 9, 4};
    Fight() {
        for (int f = 0; f < 600; ++f) frame();
    }
    void frame() {
        const InputBits a = first.think(battle), b = second.think(battle);
        battle.step(a, b);
        if (battle.state().phase == Phase::MatchOver) battle.reset();
    }
};

void BM_BattleFrameWithTwoCpus(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) {
        fight.frame();
        benchmark::DoNotOptimize(fight.battle.state().frame);
    }
}
BENCHMARK(BM_BattleFrameWithTwoCpus);

void BM_BattleFrameFromInputs(benchmark::State& state) {
    Fight fight;
    int i = 0;
    const InputBits pattern[] = {input::kRight, input::kRight | input::kLightPunch, input::kDown | input::kHeavyKick, 0};
    for (auto _ : state) {
        fight.battle.step(pattern[i & 3], pattern[(i + 1) & 3]);
        ++i;
        if (fight.battle.state().phase == Phase::MatchOver) fight.battle.reset();
        benchmark::DoNotOptimize(fight.battle.state().frame);
    }
}
BENCHMARK(BM_BattleFrameFromInputs);

void BM_BattleSaveAndRestore(benchmark::State& state) {
    Fight fight;
    BattleState saved;
    for (auto _ : state) {
        saved = fight.battle.state();
        benchmark::DoNotOptimize(saved);
        fight.battle.restore(saved);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = sizeof(BattleState);
}
BENCHMARK(BM_BattleSaveAndRestore);

void BM_BattleStateHash(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) benchmark::DoNotOptimize(stateHash(fight.battle.state()));
}
BENCHMARK(BM_BattleStateHash);

}  // namespace
