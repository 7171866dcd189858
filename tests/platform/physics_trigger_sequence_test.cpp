// Trigger enter / exit sequences of a few scripted scenes, step by step: a ball falling into a
// zone and resting in it, falling through a thin one, rolling out of one, a kinematic mover, a
// character walking through, a trigger riding on a falling body, a static trigger slid over a
// resting crate, a resting ball shoved in by another, off-centre and child colliders on sliding
// bodies, a dozen balls raining on a zone. The expected sequences were taken from the simulation
// as it stood before its bookkeeping was made incremental (the last three before moving bodies'
// query objects were brought up to date only when asked); any change to when a contact starts or
// ends shows here.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace vp {
namespace {

std::vector<std::string>& seen() {
    static std::vector<std::string> e;
    return e;
}
int currentStep = 0;

// Writes "<step> <object>+<other>" on enter and "<step> <object>-<other>" on exit.
class StepLog : public Behaviour {
public:
    void onTriggerEnter(Collider* other) override {
        seen().push_back(std::to_string(currentStep) + " " + object()->name + "+" + other->object()->name);
    }
    void onTriggerExit(Collider* other) override {
        seen().push_back(std::to_string(currentStep) + " " + object()->name + "-" + other->object()->name);
    }
};

SceneObject* solidBox(const char* name, Vec3 at, Vec3 size) {
    SceneObject* o = engine().createObject(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->size = size;
    return o;
}

SceneObject* zone(const char* name, Vec3 at, Vec3 size) {
    SceneObject* o = solidBox(name, at, size);
    o->getComponent<BoxCollider>()->isTrigger = true;
    o->addComponent<StepLog>();
    return o;
}

SceneObject* ball(const char* name, Vec3 at) {
    SceneObject* o = engine().createObject(name);
    o->transform().setPosition(at);
    o->addComponent<SphereCollider>()->radius = 0.5f;
    o->addComponent<Rigidbody>();
    o->addComponent<StepLog>();
    return o;
}

struct Scene {
    const char* name;
    int steps;
    // Builds the scene; the returned action runs before each step (may be empty).
    std::function<std::function<void(int)>()> build;
    std::vector<std::string> expected;
};

// A failing scene names itself.
void PrintTo(const Scene& scene, std::ostream* os) { *os << scene.name; }

class PhysicsTriggerSequenceTest : public ::testing::TestWithParam<Scene> {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        Physics::resetSettings();
        installPhysics();
        seen().clear();
    }
    void TearDown() override {
        engine().reset();
        Physics::resetSettings();
        log::setOutputEnabled(true);
    }
};

TEST_P(PhysicsTriggerSequenceTest, KeepsItsEnterAndExitSequence) {
    const Scene& scene = GetParam();
    std::function<void(int)> before = scene.build();
    for (currentStep = 1; currentStep <= scene.steps; ++currentStep) {
        if (before) before(currentStep);
        engine().frame(0.02);
    }
    EXPECT_EQ(seen(), scene.expected);
}

const Scene kScenes[] = {
    {"BallFallsIntoZoneAndRests", 150,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
         zone("Zone", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));
         ball("Ball", Vec3(0, 3, 0));
         return std::function<void(int)>{};
     },
     {"1 Zone+Floor", "28 Zone+Ball", "28 Ball+Zone"}},
    {"BallFallsThroughThinZone", 120,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
         zone("Slab", Vec3(0, 2, 0), Vec3(3, 0.2f, 3));
         ball("Ball", Vec3(0, 5, 0));
         return std::function<void(int)>{};
     },
     {"35 Slab+Ball", "35 Ball+Slab", "43 Slab-Ball", "43 Ball-Slab"}},
    {"BallRollsOutOfZone", 200,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
         zone("Zone", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));
         SceneObject* b = ball("Ball", Vec3(0, 0.6f, 0));
         Rigidbody* r = b->getComponent<Rigidbody>();
         return std::function<void(int)>([r](int step) {
             if (step == 60) r->setVelocity(Vec3(4, 0, 0));
         });
     },
     {"1 Zone+Floor", "1 Zone+Ball", "1 Ball+Zone", "84 Zone-Ball", "84 Ball-Zone"}},
    {"KinematicMoverPassesTwoZones", 100,
     [] {
         zone("Near", Vec3(2, 0, 0), Vec3(1, 1, 1));
         zone("Far", Vec3(5, 0, 0), Vec3(1, 1, 1));
         SceneObject* m = engine().createObject("Mover");
         m->transform().setPosition(Vec3(-2, 0, 0));
         m->addComponent<BoxCollider>()->size = Vec3(0.5f);
         m->addComponent<Rigidbody>()->isKinematic = true;
         m->addComponent<StepLog>();
         return std::function<void(int)>([m](int) { m->transform().translate(Vec3(0.1f, 0, 0), true); });
     },
     {"33 Near+Mover", "33 Mover+Near", "48 Near-Mover", "48 Mover-Near", "63 Far+Mover", "63 Mover+Far",
      "78 Far-Mover", "78 Mover-Far"}},
    {"CharacterWalksThroughZone", 80,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
         zone("Door", Vec3(0, 1, 0), Vec3(1, 2, 3));
         SceneObject* c = engine().createObject("Walker");
         c->transform().setPosition(Vec3(-3, 1.01f, 0));
         auto* cc = c->addComponent<CharacterController>();
         cc->radius = 0.4f;
         c->addComponent<StepLog>();
         return std::function<void(int)>([cc](int) { cc->move(Vec3(0.1f, -0.02f, 0)); });
     },
     {"1 Door+Floor", "21 Door+Walker", "21 Walker+Door", "40 Door-Walker", "40 Walker-Door"}},
    {"TriggerRidingAFallingBody", 120,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
         solidBox("Post", Vec3(3, 1, 0), Vec3(0.5f, 2, 0.5f));
         SceneObject* b = ball("Carrier", Vec3(1.5f, 4, 0));
         SceneObject* sensor = engine().createObject("Sensor", b);
         sensor->transform().setLocalPosition(Vec3(1.5f, 0, 0));
         auto* s = sensor->addComponent<SphereCollider>();
         s->radius = 0.6f;
         s->isTrigger = true;
         sensor->addComponent<StepLog>();
         return std::function<void(int)>{};
     },
     {"27 Sensor+Post", "27 Carrier+Post", "42 Sensor+Floor", "42 Carrier+Floor"}},
    {"StaticTriggerSlidOverRestingCrate", 160,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
         SceneObject* crate = engine().createObject("Crate");
         crate->transform().setPosition(Vec3(0, 0.5f, 0));
         crate->addComponent<BoxCollider>();
         crate->addComponent<Rigidbody>();
         crate->addComponent<StepLog>();
         SceneObject* z = zone("Sweep", Vec3(-4, 0.5f, 0), Vec3(1, 1, 1));
         return std::function<void(int)>([z](int step) {
             if (step > 80) z->transform().translate(Vec3(0.1f, 0, 0), true);
         });
     },
     {"1 Sweep+Floor", "110 Crate+Sweep", "110 Sweep+Crate", "131 Crate-Sweep", "131 Sweep-Crate"}},
    // A ball resting in a zone while another falls and rolls elsewhere: the zone's contact with
    // the resting ball must follow the zone's own shape changes (size, centre), not only moves.
    {"ZoneReshapedAroundARestingBall", 170,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
         ball("Rester", Vec3(0, 0.5f, 0));
         ball("Roller", Vec3(6, 3, 0));
         SceneObject* z = zone("Pad", Vec3(0, 0.5f, 0), Vec3(3, 1, 3));
         return std::function<void(int)>([z](int step) {
             auto* box = z->getComponent<BoxCollider>();
             if (step == 100) {
                 box->size = Vec3(0.5f, 0.5f, 0.5f);
                 box->center = Vec3(2.5f, 0, 0);
             }
             if (step == 130) box->center = Vec3(0, 0, 0);
         });
     },
     {"1 Pad+Floor", "1 Rester+Pad", "1 Pad+Rester", "100 Pad-Floor", "100 Rester-Pad", "100 Pad-Rester",
      "130 Rester+Pad", "130 Pad+Rester"}},
    // A resting ball shoved into a zone by another: the push comes from the solver alone, so the
    // shoved ball moves further than its own motion foretold.
    {"RestingBallShovedIntoZone", 160,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(30, 1, 30));
         zone("Pen", Vec3(2.2f, 0.5f, 0), Vec3(1, 1, 2));
         ball("Target", Vec3(0, 0.5f, 0));
         SceneObject* b = ball("Shover", Vec3(-4, 0.5f, 0));
         Rigidbody* r = b->getComponent<Rigidbody>();
         return std::function<void(int)>([r](int step) {
             if (step == 40) r->setVelocity(Vec3(9, 0, 0));
         });
     },
     {"1 Pen+Floor", "76 Pen+Target", "76 Target+Pen", "100 Pen+Shover", "100 Shover+Pen", "122 Pen-Target",
      "122 Target-Pen", "146 Pen-Shover", "146 Shover-Pen"}},
    // A crate whose collider sits off its body's centre, and one with its collider on a child,
    // slid through a zone and out of it.
    {"OffCentreAndChildCollidersSlideThroughZone", 160,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
         zone("Gate", Vec3(0, 0.5f, 0), Vec3(1, 1, 8));
         SceneObject* a = engine().createObject("Offset");
         a->transform().setPosition(Vec3(-5, 0.5f, -2));
         a->addComponent<BoxCollider>()->center = Vec3(0.5f, 0, 0);
         Rigidbody* ra = a->addComponent<Rigidbody>();
         a->addComponent<StepLog>();
         SceneObject* b = engine().createObject("Holder");
         b->transform().setPosition(Vec3(-5, 0.5f, 2));
         Rigidbody* rb = b->addComponent<Rigidbody>();
         b->addComponent<StepLog>();
         SceneObject* part = engine().createObject("Part", b);
         part->transform().setLocalPosition(Vec3(0, 0, 0.3f));
         part->addComponent<BoxCollider>();
         part->addComponent<StepLog>();
         return std::function<void(int)>([ra, rb](int step) {
             if (step == 20) {
                 ra->setVelocity(Vec3(6, 0, 0));
                 rb->setVelocity(Vec3(7, 0, 0));
             }
         });
     },
     {"1 Gate+Floor", "54 Gate+Part", "54 Part+Gate", "54 Holder+Gate", "57 Gate+Offset", "57 Offset+Gate",
      "83 Gate-Part", "83 Part-Gate", "83 Holder-Gate"}},
    // A dozen balls dropped in a grid over a zone, bouncing off each other and the floor.
    {"BallsRainOnAZone", 200,
     [] {
         solidBox("Floor", Vec3(0, -0.5f, 0), Vec3(30, 1, 30));
         zone("Square", Vec3(0, 0.5f, 0), Vec3(3, 1, 3));
         for (int i = 0; i < 12; ++i) {
             std::string name = "B" + std::to_string(i);
             SceneObject* o = ball("", Vec3(-2.5f + (i % 4) * 1.6f, 2 + (i / 4) * 1.3f, -1.5f + (i % 3) * 1.5f));
             o->name = name;
         }
         return std::function<void(int)>{};
     },
     {"1 Square+Floor", "16 Square+B1", "16 B1+Square", "16 Square+B2", "16 B2+Square", "30 Square+B5",
      "30 B5+Square", "30 Square+B6", "30 B6+Square", "40 Square+B9", "40 B9+Square", "40 Square+B10",
      "40 B10+Square"}},
};

INSTANTIATE_TEST_SUITE_P(Scenes, PhysicsTriggerSequenceTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vp
