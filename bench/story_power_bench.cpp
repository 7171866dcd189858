// The story special power landing on 20 guards in one frame: the prisoner's three special-attack
// events (the energy, the blow in front, the burst all round) as the animator raises them, on
// both receivers (the MeleeManager's hits, SpecialAnimationsForPrisoner's effect copies), with
// the 20 game Guard templates standing in a ring of 1.5 m round the prisoner, then the frame
// that follows. Between iterations (untimed) the effects are removed; the guards never go down.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/controller/guard_ai.h"
#include "platform/controller/melee_manager.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/resources.h"
#include "story/power/special_animations_for_prisoner.h"

namespace {

constexpr int kGuards = 20;
constexpr float kRing = 1.5f;

void BM_StorySpecialPowerOnTwentyGuards(benchmark::State& state) {
    vp::log::setOutputEnabled(false);
    vp::engine().reset();
    vp::Physics::resetSettings();
    vp::installPhysics();
    vp::installAnimation();
    vp::resources().clear();
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    vp::SceneObject* floor = vp::engine().createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<vp::BoxCollider>()->size = {20, 1, 20};
    vp::SceneObject* prisonerTpl = vp::resources().loadTemplate("Prisoner");
    vp::SceneObject* guardTpl = vp::resources().loadTemplate("Guard");
    if (!prisonerTpl || !guardTpl) {
        state.SkipWithError("no Prisoner or Guard template");
        return;
    }
    // Guards that never go down, so every iteration lands on all twenty.
    if (auto* g = guardTpl->getComponent<vp::GuardAI>()) g->maxHealth = 1e6f;
    vp::SceneObject* prisoner = vp::engine().instantiate(*prisonerTpl, vp::Vec3(0.0f), vp::Quat(1, 0, 0, 0));
    auto* melee = prisoner->getComponent<vp::MeleeManager>();
    auto* fx = prisoner->getComponent<vorthane::SpecialAnimationsForPrisoner>();
    std::vector<vp::GuardAI*> guards;
    for (int i = 0; i < kGuards; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kGuards;
        vp::SceneObject* g = vp::engine().instantiate(*guardTpl, vp::Vec3(std::sin(a) * kRing, 0, std::cos(a) * kRing),
                                                      vp::Quat(1, 0, 0, 0));
        guards.push_back(g->getComponent<vp::GuardAI>());
        guards.back()->setEnabled(false);  // standing still: the cost measured is the blow's
    }
    for (int i = 0; i < 10; ++i) vp::engine().frame(0.02);
    int hits = 0;
    std::vector<float> before(guards.size());
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < guards.size(); ++i) before[i] = guards[i]->health();
        state.ResumeTiming();
        melee->Energy();
        fx->Energy();
        melee->Attack();
        fx->Attack();
        melee->Effect();
        fx->Effect();
        vp::engine().frame(0.02);
        state.PauseTiming();
        hits = 0;
        for (size_t i = 0; i < guards.size(); ++i) hits += guards[i]->health() < before[i];
        for (const char* name : {"FxEnergyRed", "FxAttack24", "FxEffect19"})
            while (vp::SceneObject* o = vp::engine().find(name)) vp::engine().destroyImmediate(o);
        state.ResumeTiming();
    }
    state.counters["guards_hit"] = hits;
    vp::engine().reset();
    vp::resources().clear();
}
BENCHMARK(BM_StorySpecialPowerOnTwentyGuards)->Unit(benchmark::kMicrosecond);

}  // namespace
