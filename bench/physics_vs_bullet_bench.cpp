// One physics step of our world beside the same world built straight on Bullet, in one run: the
// 51 static colliders of level 0 (their shapes and placements read from the loaded story scene;
// triggers included, as contact-free objects in bare Bullet whose touches are read back from the
// contact manifolds) and 50 loose crates and balls dropped over the level's floor.
//
// "Kicked": every 50 steps (1 s at 50 Hz) every body gets an upward-sideways impulse, so the
// bodies keep flying, landing and rolling. "AtRest": the same world after settling for 8 s with
// no kicks; bare Bullet puts every body to sleep. The counters say how many bodies are awake.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "story_scene.h"

namespace {

using vp::Quat;
using vp::Vec3;

constexpr int kBodies = 50;
constexpr int kKickEvery = 50;
constexpr int kSettleSteps = 400;
constexpr float kStep = 0.02f;

// pos is the collider's world centre, not its object's position, and neither world applies a scale
// to shape, so its dimensions must already be in world units.
struct StaticPiece {
    vp::ColliderShape shape;
    Vec3 pos;
    Quat rot;
    bool trigger;
    int layer;
};

// No size is kept: BareWorld uses ColliderShape's default dimensions and OurWorld the collider
// components' defaults. The two sets must agree for the worlds to be comparable.
struct LooseBody {
    bool box;
    Vec3 pos;
};

// Holds plain values and no pointers into the scene, so it outlives the engine reset and both
// worlds can be built from it.
struct LevelWorld {
    std::vector<StaticPiece> statics;
    std::vector<LooseBody> bodies;
};

// Level 0's static colliders as the story scene places them, and 50 free spots over its floor.
const LevelWorld& levelZero() {
    // Built on the first call and then shared by all the benchmarks. A failed load leaves an empty
    // world, which is kept too; the runners check for that and skip.
    static LevelWorld world = [] {
        LevelWorld w;
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        if (!bench::loadStoryLevel(0)) return w;
        // Starts inside out, so the first solid collider sets both corners. With no solid collider
        // lo stays above hi and the grid loops below never run.
        Vec3 lo(1e9f), hi(-1e9f);
        for (vp::Collider* c : vp::engine().findObjectsOfType<vp::Collider>()) {
            // Leaves out what moves: colliders attached to a rigidbody, and character controllers,
            // which are colliders by type as well.
            if (!c->live() || c->attachedRigidbody() || dynamic_cast<vp::CharacterController*>(c)) continue;
            w.statics.push_back({c->worldShape(), c->worldCenter(), c->transform().rotation(), c->isTrigger,
                                 c->object()->layer});
            // Triggers are recorded but don't widen the extent, so a zone reaching past the solid
            // geometry doesn't stretch the grid.
            if (!c->isTrigger) {
                vp::Bounds b = c->bounds();
                lo = glm::min(lo, b.min());
                hi = glm::max(hi, b.max());
            }
        }
        // A grid over the level's extent; a spot is kept where a ray straight down meets solid
        // ground and a crate-sized box a little above it is clear of everything solid.
        for (int row = 0; row < 3 && static_cast<int>(w.bodies.size()) < kBodies; ++row)
            for (float x = lo.x + 0.75f; x < hi.x && static_cast<int>(w.bodies.size()) < kBodies; x += 1.5f)
                for (float z = lo.z + 0.75f; z < hi.z && static_cast<int>(w.bodies.size()) < kBodies; z += 1.5f) {
                    // Starts 1 above the highest solid point and ends 1 below the lowest. With
                    // lo.y = -1 and hi.y = 5 it starts at 6, is 8 long and ends at -2.
                    vp::RaycastHit ground = vp::Physics::raycast(Vec3(x, hi.y + 1, z), Vec3(0, -1, 0),
                                                                 hi.y - lo.y + 2, vp::kAllLayers, false);
                    // A normal with y below 0.9 means a slope steeper than about 26 degrees, where
                    // a body would tend to slide or roll away.
                    if (!ground || ground.normal.y < 0.9f) continue;
                    // Later rows go over the same columns 1.25 higher each, and run only while
                    // there are fewer than 50 spots. The overlap test sees the level but not the
                    // spots already kept, so this spacing and the 1.5 grid step are what hold the
                    // bodies apart.
                    Vec3 at = ground.point + Vec3(0, 1.0f + row * 1.25f, 0);
                    if (!vp::Physics::overlapBox(at, Vec3(0.6f, 0.6f + row * 0.6f, 0.6f), Quat(1, 0, 0, 0),
                                                 vp::kAllLayers, false)
                             .empty())
                        continue;
                    // Alternates by the number of spots kept, not by grid position: ball first,
                    // then crate, giving 25 of each when all 50 are found.
                    w.bodies.push_back({w.bodies.size() % 2 == 1, at});
                }
        // Has to wait until the grid is done, because the rays and overlap tests run against the
        // loaded scene.
        vp::engine().reset();
        vp::Physics::resetSettings();
        return w;
    }();
    return world;
}

// Depends only on the index, so body i gets the same impulse in both worlds and at every kick. For
// a body of mass 1, as in BareWorld, 4 upwards gives a rise of about 0.8 units and 0.8 s in the
// air on level ground, so it can land before the next kick.
Vec3 kickOf(size_t i) {
    float a = static_cast<float>(i) * 2.3999632f;  // the golden angle: every body its own way
    return Vec3(std::cos(a) * 1.5f, 4.0f, std::sin(a) * 1.5f);
}

// --- Bare Bullet ---

std::unique_ptr<btCollisionShape> bareShape(const vp::ColliderShape& s) {
    switch (s.kind) {
        case vp::ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
            // Bullet takes the margin out of the box's half extents, so it is capped at half the
            // thinnest one to leave a core of positive size. A half extent of 0.05 gives a margin
            // of 0.025; 0.5 keeps 0.04.
            box->setMargin(std::min(0.04f, std::min(s.halfExtents.x, std::min(s.halfExtents.y, s.halfExtents.z)) * 0.5f));
            return box;
        }
        case vp::ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case vp::ColliderShape::Kind::Capsule: {
            // Our height includes the round ends, while Bullet wants the distance between their
            // centres: height 2 with radius 0.5 gives 1. A height below the diameter is clamped to
            // 0, which leaves a sphere.
            float cylinder = std::max(0.0f, s.height - 2 * s.radius);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            return std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(s.radius);
}

// Member order matters. The world keeps pointers to the four members above it, so they must be
// built first and destroyed last. Bullet owns none of the shapes or bodies; the vectors do, and
// shapes comes first so that it outlives the objects using it.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> fixed;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;  // what a game would copy back after the step
    int triggerTouches = 0;

    explicit BareWorld(const LevelWorld& w) {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (const StaticPiece& p : w.statics) {
            shapes.push_back(bareShape(p.shape));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            // Bullet's quaternion takes w last, whereas the Quat constructor used in this file
            // takes it first.
            o->setWorldTransform(btTransform(btQuaternion(p.rot.x, p.rot.y, p.rot.z, p.rot.w),
                                             btVector3(p.pos.x, p.pos.y, p.pos.z)));
            o->setFriction(0.6f);
            // Without contact response Bullet still builds manifolds for a trigger but the solver
            // ignores them, which lets step() count touches.
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->setActivationState(ISLAND_SLEEPING);  // as Bullet leaves its own static bodies
            // The mask clears the static bit, so level pieces that overlap each other never form
            // pairs and add no cost or false touches.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            fixed.push_back(std::move(o));
        }
        for (const LooseBody& b : w.bodies) {
            vp::ColliderShape s;
            s.kind = b.box ? vp::ColliderShape::Kind::Box : vp::ColliderShape::Kind::Sphere;
            shapes.push_back(bareShape(s));
            btVector3 inertia;
            // Without this the inertia handed to Bullet would not be that of the shape, and the
            // bodies would not tumble properly.
            shapes.back()->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
            info.m_friction = 0.6f;
            // There is no motion state, so the start pose comes from here and step() reads the
            // pose from the body itself.
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z));
            auto body = std::make_unique<btRigidBody>(info);
            // Bullet scales velocity by (1 - d) to the power of the time step, so this d makes
            // spin decay as exp(-0.05 t), whatever the step length. Linear motion is undamped.
            body->setDamping(0, 1 - std::exp(-0.05f));
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        poses.resize(bodies.size());
    }
    // Runs before the members are destroyed. The vectors go before the world does, so it must let
    // go of their objects first.
    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : fixed) world.removeCollisionObject(o.get());
    }
    void kick() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            Vec3 k = kickOf(i);
            bodies[i]->applyCentralImpulse(btVector3(k.x, k.y, k.z));
            // An impulse alone doesn't wake a sleeping body in Bullet, so it would stay put.
            bodies[i]->activate(true);
        }
    }
    void step() {
        // Zero substeps makes Bullet take exactly one step of the given length, with no time
        // accumulator or interpolation.
        world.stepSimulation(kStep, 0, kStep);
        for (size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
        // Trigger touches: the manifolds with a contact-free object and a point in reach.
        triggerTouches = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can outlive its contact points while the bounding boxes still overlap, so
            // empty ones are skipped. The count is of pairs: a body in two triggers adds two.
            if (m->getNumContacts() > 0 && (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()))
                ++triggerTouches;
        }
    }
    int awake() const {
        int n = 0;
        for (const auto& b : bodies) n += b->isActive() ? 1 : 0;
        return n;
    }
};

// --- Our physics ---

struct OurWorld {
    std::vector<vp::Rigidbody*> bodies;

    explicit OurWorld(const LevelWorld& w) {
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::Physics::resetSettings();
        for (const StaticPiece& p : w.statics) {
            vp::SceneObject* o = vp::engine().createObject("Static");
            o->layer = p.layer;
            // The collider's own centre is left at its default, so the object itself is placed at
            // the recorded centre.
            o->transform().setPositionAndRotation(p.pos, p.rot);
            vp::Collider* c = nullptr;
            switch (p.shape.kind) {
                case vp::ColliderShape::Kind::Box:
                    c = o->addComponent<vp::BoxCollider>();
                    // The component takes full edge lengths, hence the doubling.
                    static_cast<vp::BoxCollider*>(c)->size = p.shape.halfExtents * 2.0f;
                    break;
                case vp::ColliderShape::Kind::Sphere:
                    c = o->addComponent<vp::SphereCollider>();
                    static_cast<vp::SphereCollider*>(c)->radius = p.shape.radius;
                    break;
                case vp::ColliderShape::Kind::Capsule: {
                    auto* cap = o->addComponent<vp::CapsuleCollider>();
                    cap->radius = p.shape.radius;
                    // Passed on whole, round ends included, unlike the cylinder length bareShape
                    // works out.
                    cap->height = p.shape.height;
                    cap->direction = p.shape.axis;
                    c = cap;
                    break;
                }
            }
            c->isTrigger = p.trigger;
        }
        for (const LooseBody& b : w.bodies) {
            vp::SceneObject* o = vp::engine().createObject(b.box ? "Crate" : "Ball");
            o->transform().setPosition(b.pos);
            if (b.box) o->addComponent<vp::BoxCollider>();
            else o->addComponent<vp::SphereCollider>();
            bodies.push_back(o->addComponent<vp::Rigidbody>());
        }
    }
    ~OurWorld() {
        vp::engine().reset();
        vp::Physics::resetSettings();
    }
    void kick() {
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->addImpulse(kickOf(i));
    }
    // Static because the simulated world is global; it also means two OurWorlds can't exist side
    // by side.
    static void step() { vp::Physics::simulate(kStep); }
    int awake() const {
        int n = 0;
        for (const vp::Rigidbody* b : bodies) n += b->isSleeping() ? 0 : 1;
        return n;
    }
};

// World must be constructible from a LevelWorld and offer kick(), step() and awake(), so both
// engines go through the same schedule.
template <class World>
void runKicked(benchmark::State& state) {
    const LevelWorld& level = levelZero();
    if (level.statics.empty() || static_cast<int>(level.bodies.size()) < kBodies) {
        state.SkipWithError("level 0 did not load, or has too little floor");
        return;
    }
    World w(level);
    int tick = 0;
    // 200 untimed steps with kicks at 0, 50, 100 and 150, so timing begins with bodies already
    // scattered and the next kick due at once.
    for (; tick < kKickEvery * 4; ++tick) {
        if (tick % kKickEvery == 0) w.kick();
        w.step();
    }
    for (auto _ : state) {
        // The kick is timed too, its cost spread over 50 steps. tick runs on from the warm-up and
        // into the count below, keeping the rhythm unbroken.
        if (tick++ % kKickEvery == 0) w.kick();
        w.step();
    }
    // How many bodies a kicked second keeps awake, on average, counted after the timing.
    long awake = 0;
    // Two whole kick periods, so wherever the timed loop stopped, each phase of a period is
    // counted twice.
    for (int i = 0; i < kKickEvery * 2; ++i, ++tick) {
        if (tick % kKickEvery == 0) w.kick();
        w.step();
        awake += w.awake();
    }
    state.counters["statics"] = static_cast<double>(level.statics.size());
    state.counters["awake"] = static_cast<double>(awake) / (kKickEvery * 2);
}

template <class World>
void runAtRest(benchmark::State& state) {
    const LevelWorld& level = levelZero();
    if (level.statics.empty() || static_cast<int>(level.bodies.size()) < kBodies) {
        state.SkipWithError("level 0 did not load, or has too little floor");
        return;
    }
    World w(level);
    for (int i = 0; i < kSettleSteps; ++i) w.step();
    for (auto _ : state) w.step();
    state.counters["statics"] = static_cast<double>(level.statics.size());
    // A single reading after the last timed step, not an average as in runKicked.
    state.counters["awake"] = w.awake();
}

void BM_Step_BareBullet_Kicked(benchmark::State& state) { runKicked<BareWorld>(state); }
void BM_Step_Ours_Kicked(benchmark::State& state) { runKicked<OurWorld>(state); }
void BM_Step_BareBullet_AtRest(benchmark::State& state) { runAtRest<BareWorld>(state); }
void BM_Step_Ours_AtRest(benchmark::State& state) { runAtRest<OurWorld>(state); }

BENCHMARK(BM_Step_BareBullet_Kicked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_Ours_Kicked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_BareBullet_AtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_Ours_AtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
