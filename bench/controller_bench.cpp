// Cost of one fixed step of a walled arena, headless, with 50 loose bodies and 20 guards (the
// game's Guard template: GuardAI on the level's NavGrid, CharacterController, humanoid animator)
// chasing the prisoner round two inner walls and through a doorway whose door slides open and
// shut. Each iteration is one frame of exactly one fixed step (0.02 s): the guards plan and steer,
// the animators and poses advance, the physics steps.
//
// To keep the whole pack chasing (rather than standing over a beaten prisoner), the prisoner is
// put back at full health in another corner every 40 frames with the timing paused, so paths are
// planned again from every guard's place.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/controller/guard_ai.h"
#include "platform/controller/nav_grid.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/resources.h"

namespace {

using vp::Vec3;

constexpr int kBodies = 50;
constexpr int kGuards = 20;
constexpr double kStep = 0.02;  // one fixed step a frame
constexpr int kMove = 40;       // frames between moving the prisoner

struct ChaseArena {
    vp::SceneObject* level = nullptr;
    vp::SceneObject* door = nullptr;
    vp::ThirdPersonPlayer* player = nullptr;
    std::vector<vp::GuardAI*> guards;
    bool ok = false;

    ChaseArena() {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::engine().setTimeScale(1);
        vp::Physics::resetSettings();
        vp::installPhysics();
        vp::installAnimation();
        vp::resources().clear();
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        level = vp::engine().createObject("Level");
        level->addComponent<vp::NavGrid>()->size = {40, 40};
        box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        box("WallN", {0, 2, 20}, {40, 4, 1});
        box("WallS", {0, 2, -20}, {40, 4, 1});
        box("WallE", {20, 2, 0}, {1, 4, 40});
        box("WallW", {-20, 2, 0}, {1, 4, 40});
        // Two inner walls: one open at both ends, one with a doorway and a sliding door.
        box("InnerA", {0, 1.5f, 6}, {24, 3, 0.4f});
        box("InnerBL", {-10.5f, 1.5f, -6}, {19, 3, 0.4f});
        box("InnerBR", {10.5f, 1.5f, -6}, {19, 3, 0.4f});
        door = box("Door", {0, 1.5f, -6}, {2, 3, 0.3f});
        door->addComponent<vp::Rigidbody>()->isKinematic = true;
        for (int i = 0; i < kBodies; ++i) {
            vp::SceneObject* o = vp::engine().createObject("Crate" + std::to_string(i));
            o->transform().setPosition(Vec3((i % 10) * 1.5f - 17.0f, 0.5f + (i / 10) * 1.1f, 17.0f));
            if (i % 2) o->addComponent<vp::BoxCollider>();
            else o->addComponent<vp::SphereCollider>();
            o->addComponent<vp::Rigidbody>();
        }
        vp::SceneObject* prisoner = spawn("Prisoner", {0, 0, 0});
        player = prisoner ? prisoner->getComponent<vp::ThirdPersonPlayer>() : nullptr;
        for (int i = 0; i < kGuards; ++i) {
            float a = static_cast<float>(i) / kGuards * 6.2831853f;
            vp::SceneObject* g = spawn("Guard", {std::cos(a) * 16, 0, std::sin(a) * 12 + (i % 2 ? 1.5f : -1.5f)});
            if (vp::GuardAI* ai = g ? g->getComponent<vp::GuardAI>() : nullptr) guards.push_back(ai);
        }
        ok = player && guards.size() == kGuards;
        for (int i = 0; ok && i < 10; ++i) vp::engine().frame(kStep);
    }
    ~ChaseArena() {
        vp::engine().reset();
        vp::Physics::resetSettings();
        vp::resources().clear();
        vp::log::setOutputEnabled(true);
    }
    vp::SceneObject* box(const char* name, Vec3 at, Vec3 size) {
        vp::SceneObject* o = vp::engine().createObject(name, level);
        o->transform().setPosition(at);
        o->addComponent<vp::BoxCollider>()->size = size;
        return o;
    }
    static vp::SceneObject* spawn(const char* name, Vec3 at) {
        vp::SceneObject* tpl = vp::resources().loadTemplate(name);
        return tpl ? vp::engine().instantiate(*tpl, at, vp::Quat(1, 0, 0, 0)) : nullptr;
    }
    // The prisoner at full health in the next corner; the door opens or shuts.
    void shuffle(int round) {
        static const Vec3 corners[4] = {{-15, 0, 15}, {15, 0, -15}, {15, 0, 15}, {-15, 0, -15}};
        player->setHealth(player->maxHealth);
        player->placeAt(corners[round % 4], {0, 0, 0});
        door->transform().setPosition({0, round % 2 ? 5.0f : 1.5f, -6});
    }
};

void BM_ControllerStep50Bodies20GuardsChasing(benchmark::State& state) {
    ChaseArena arena;
    if (!arena.ok) {
        state.SkipWithError("the Prisoner or Guard template did not load");
        return;
    }
    int frame = 0;
    long chasing = 0, frames = 0;
    arena.shuffle(0);
    for (auto _ : state) {
        if (++frame % kMove == 0) {
            state.PauseTiming();
            arena.shuffle(frame / kMove);
            state.ResumeTiming();
        }
        vp::engine().frame(kStep);
        for (vp::GuardAI* g : arena.guards) chasing += g->chasing() ? 1 : 0;
        ++frames;
    }
    long plans = 0;
    for (vp::GuardAI* g : arena.guards) plans += g->agent().plans();
    state.counters["guards_chasing"] = frames ? static_cast<double>(chasing) / frames : 0.0;
    state.counters["plans_per_step"] = frames ? static_cast<double>(plans) / frames : 0.0;
    state.counters["colliders"] = vp::Physics::colliderCount();
}
BENCHMARK(BM_ControllerStep50Bodies20GuardsChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
