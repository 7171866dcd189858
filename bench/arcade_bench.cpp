// One headless frame of the arcade scene (scene 8 as shipped, without the content pack's arenas):
// on the fighter selection with its two live models and markers, and in a battle the CPU fights
// against an idle player (a finished match starts again).
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/fighting/battle.h"
#include "platform/fighting/battle_runner.h"
#include "platform/fighting/fight_manager.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"

namespace {

using vp::fighting::FightManager;

constexpr double kDt = 1.0 / 60;

FightManager* openArcade() {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    vp::scenes().reset();
    if (!vp::scenes().init(VORTHANE_CONTENT_DIR)) return nullptr;
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    if (!vp::scenes().loadNow(8)) return nullptr;
    for (int i = 0; i < 3; ++i) vp::engine().frame(kDt);
    return FightManager::Instance.get();
}

void BM_ArcadeSelectionFrame(benchmark::State& state) {
    FightManager* m = openArcade();
    if (!m) return state.SkipWithError("scene 8 did not load");
    m->openCharacterSelection();
    for (int i = 0; i < 30; ++i) vp::engine().frame(kDt);
    for (auto _ : state) vp::engine().frame(kDt);
    vp::engine().reset();
    vp::scenes().reset();
}
BENCHMARK(BM_ArcadeSelectionFrame)->Unit(benchmark::kMicrosecond);

void BM_ArcadeBattleFrame(benchmark::State& state) {
    FightManager* m = openArcade();
    if (!m) return state.SkipWithError("scene 8 did not load");
    m->openCharacterSelection();
    m->setChosenFighter(1, 0);
    m->setChosenFighter(2, 2);
    m->openBattle();
    for (int i = 0; i < 200; ++i) vp::engine().frame(kDt);
    auto* runner = vp::engine().findObjectOfType<vp::fighting::BattleRunner>();
    if (!runner) return state.SkipWithError("no battle runner");
    long stepped = 0;
    for (auto _ : state) {
        const vp::fighting::Battle* before = runner->battle();
        const int32_t at = before ? before->state().frame : 0;
        vp::engine().frame(kDt);
        const vp::fighting::Battle* b = runner->battle();
        if (b && b == before) stepped += b->state().frame - at;
        if (b && b->state().phase == vp::fighting::Phase::MatchOver) m->openBattle();
    }
    // Battle frames a scene frame ran (1 at 60 Hz): the battle is really fought while timed.
    state.counters["battleFramesPerFrame"] = static_cast<double>(stepped) / static_cast<double>(state.iterations());
    vp::engine().reset();
    vp::scenes().reset();
}
BENCHMARK(BM_ArcadeBattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
