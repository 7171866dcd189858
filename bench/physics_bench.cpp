// Cost of one physics step with 50 dynamic bodies and 20 kinematic characters walking through
// trigger zones on a walled floor (headless): each iteration moves every character once and runs
// one fixed step (transforms to bodies, simulation, write-back, trigger enter / exit). Also the
// cost of one ray and one sphere overlap against the same world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

using vp::Vec3;

constexpr int kBodies = 50;
constexpr int kCharacters = 20;

// Sits on both the zones and the walkers, so trigger events have a handler to run during the step.
// The exit override is empty: leaving a zone costs the call and nothing more.
class Counter : public vp::Behaviour {
public:
    int enters = 0;
    void onTriggerEnter(vp::Collider*) override { ++enters; }
    void onTriggerExit(vp::Collider*) override {}
};

// The engine and the physics are global, so only one Arena may exist at a time. The pointers in
// characters hold only until the engine is reset.
struct Arena {
    std::vector<vp::CharacterController*> characters;

    Arena() {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::Physics::resetSettings();
        vp::installPhysics();
        // The floor is 1 thick and centred at -0.5, so its top lies at y = 0. The walls, 4 tall
        // and centred at 2, stand exactly on it.
        box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        box("WallN", Vec3(0, 2, 20), Vec3(40, 4, 1));
        box("WallS", Vec3(0, 2, -20), Vec3(40, 4, 1));
        box("WallE", Vec3(20, 2, 0), Vec3(1, 4, 40));
        box("WallW", Vec3(-20, 2, 0), Vec3(1, 4, 40));
        for (int i = 0; i < 4; ++i) {
            vp::SceneObject* z = vp::engine().createObject("Zone" + std::to_string(i));
            z->layer = vp::kLayerTrigger;
            // i % 2 picks the side in x and i / 2 the side in z: zone 1 lands at (6, 1, -6), zone
            // 2 at (-6, 1, 6).
            z->transform().setPosition(Vec3(i % 2 ? 6 : -6, 1, i / 2 ? 6 : -6));
            auto* c = z->addComponent<vp::BoxCollider>();
            c->size = Vec3(4, 2, 4);
            c->isTrigger = true;
            z->addComponent<Counter>();
        }
        for (int i = 0; i < kBodies; ++i) {
            vp::SceneObject* o = vp::engine().createObject("Crate" + std::to_string(i));
            // Five layers of ten, relying on integer division: i = 37 is column 7, layer 3, so x =
            // 7.5 and y = 5.5.
            o->transform().setPosition(Vec3((i % 10) * 3.0f - 13.5f, 1 + (i / 10) * 1.5f, 12));
            if (i % 2) o->addComponent<vp::BoxCollider>();
            else o->addComponent<vp::SphereCollider>();
            o->addComponent<vp::Rigidbody>();
        }
        for (int i = 0; i < kCharacters; ++i) {
            vp::SceneObject* o = vp::engine().createObject("Walker" + std::to_string(i));
            o->layer = vp::kLayerEnemy;
            // The cast must come before the division, or every angle would be 0. Walker 5 gets a
            // quarter turn and starts at about (0, 1.01, 8).
            float a = static_cast<float>(i) / kCharacters * 6.2831853f;
            o->transform().setPosition(Vec3(std::cos(a) * 8, 1.01f, std::sin(a) * 8));
            characters.push_back(o->addComponent<vp::CharacterController>());
            o->addComponent<Counter>();
        }
        // Ticks 0 to 49 run untimed, so the crates begin falling before measurement starts.
        for (int i = 0; i < 50; ++i) step(i);
    }
    ~Arena() {
        vp::engine().reset();
        vp::Physics::resetSettings();
        vp::log::setOutputEnabled(true);
    }
    static void box(const char* name, Vec3 at, Vec3 size) {
        vp::SceneObject* o = vp::engine().createObject(name);
        o->transform().setPosition(at);
        o->addComponent<vp::BoxCollider>()->size = size;
    }
    // Every character walks a circle (0.1 units a step, a little gravity), then one fixed step.
    void step(int tick) {
        // The heading turns 0.0125 radians a tick, so 0.1 units a move closes a circle of radius 8
        // in about 503 ticks. All moves come before the simulation, which then sees the new
        // positions.
        for (size_t i = 0; i < characters.size(); ++i) {
            float a = static_cast<float>(tick) * 0.0125f + static_cast<float>(i);
            characters[i]->move(Vec3(std::cos(a) * 0.1f, -0.02f, std::sin(a) * 0.1f));
        }
        vp::Physics::simulate(0.02f);
    }
};

void BM_PhysicsStep50Bodies20Characters(benchmark::State& state) {
    Arena arena;
    // Carries on from the constructor's 50 ticks, so no walker's heading jumps.
    int tick = 50;
    for (auto _ : state) arena.step(tick++);
    state.counters["colliders"] = vp::Physics::colliderCount();
    state.counters["bodies"] = vp::Physics::bodyCount();
}
BENCHMARK(BM_PhysicsStep50Bodies20Characters);

void BM_PhysicsRaycast(benchmark::State& state) {
    Arena arena;
    int i = 0;
    for (auto _ : state) {
        // Turning 0.1 radians each time, about 63 rays sweep a full circle. The world is never
        // stepped here, so they all meet the same scene.
        float a = static_cast<float>(i++) * 0.1f;
        benchmark::DoNotOptimize(vp::Physics::raycast(Vec3(0, 1, 0), Vec3(std::cos(a), 0, std::sin(a))));
    }
}
BENCHMARK(BM_PhysicsRaycast);

void BM_PhysicsOverlapSphere(benchmark::State& state) {
    Arena arena;
    int i = 0;
    for (auto _ : state) {
        // The centre travels round the ring of radius 8 where the walkers started, about 0.8 units
        // per query.
        float a = static_cast<float>(i++) * 0.1f;
        benchmark::DoNotOptimize(vp::Physics::overlapSphere(Vec3(std::cos(a) * 8, 1, std::sin(a) * 8), 2));
    }
}
BENCHMARK(BM_PhysicsOverlapSphere);

}  // namespace
