// Trigger enter / exit: once per pair, to both sides and to the objects carrying their bodies,
// for every kind of visitor; and every way a contact ends (moving away, disabling, destroying,
// deactivating, switching the trigger flag off, the layer matrix).
#include <gtest/gtest.h>

#include <functional>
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

// Runs the engine frame by frame and compares the trigger hooks it calls, written as short
// strings, with the exact list expected. Every TriggerLog appends to this one shared list, and
// take() hands the list over and empties it, so a check covers just what came since the last
// take(). The fixture puts a trigger zone without a body at the origin, and visitor() adds spheres
// parked out of reach. A test moves or changes an object, steps where the engine needs a frame to
// notice, then compares. Order counts: the zone's line is expected before the visitor's.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// Writes "<object>+<other>" on enter and "<object>-<other>" on exit.
class TriggerLog : public Behaviour {
public:
    // Optional callbacks run after the line is recorded, so whatever a callback sets off lands
    // later in the list than the event that caused it.
    std::function<void(Collider*)> whenEntered, whenExited;
    void onTriggerEnter(Collider* other) override {
        events().push_back(object()->name + "+" + other->object()->name);
        if (whenEntered) whenEntered(other);
    }
    void onTriggerExit(Collider* other) override {
        events().push_back(object()->name + "-" + other->object()->name);
        if (whenExited) whenExited(other);
    }
};

using Events = std::vector<std::string>;

class PhysicsTriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        // The engine and the physics settings outlive a single test, so both are reset here and
        // again in TearDown. A layer pair ignored by one test would otherwise silence the next.
        engine().reset();
        Physics::resetSettings();
        installPhysics();
        // Cleared after the reset, so lines logged while old objects go away do not count against
        // this test.
        events().clear();
        SceneObject* z = engine().createObject("Zone");
        z->layer = kLayerTrigger;
        zone = z->addComponent<BoxCollider>();
        // A size of 2 around the origin covers -1 to 1 on each axis; the positions used below are
        // chosen against these bounds.
        zone->size = Vec3(2);
        zone->isTrigger = true;
        z->addComponent<TriggerLog>();
    }
    void TearDown() override {
        engine().reset();
        Physics::resetSettings();
        log::setOutputEnabled(true);
    }
    // A sphere with a kinematic body, far from the zone.
    SceneObject* visitor(const char* name = "Ball") {
        SceneObject* o = engine().createObject(name);
        o->transform().setPosition(Vec3(10, 0, 0));
        // At x = 10 with radius 0.5 the sphere reaches down to 9.5, well clear of the zone's edge
        // at 1.
        o->addComponent<SphereCollider>()->radius = 0.5f;
        o->addComponent<Rigidbody>()->isKinematic = true;
        o->addComponent<TriggerLog>();
        return o;
    }
    static void step(int frames = 1) {
        // Tests rely on a single 0.02 s frame being enough for a moved object to be noticed;
        // larger counts show that nothing is sent twice.
        for (int i = 0; i < frames; ++i) engine().frame(0.02);
    }
    static Events take() {
        Events e = events();
        events().clear();
        return e;
    }
    BoxCollider* zone = nullptr;
};

TEST_F(PhysicsTriggerTest, EnterAndExitComeOncePerPairToBothSides) {
    SceneObject* ball = visitor();
    step();
    EXPECT_EQ(take(), Events{});
    ball->transform().setPosition(Vec3(0.5f, 0, 0));
    step();
    EXPECT_EQ(take(), (Events{"Zone+Ball", "Ball+Zone"}));
    // Going from 0.5 to -0.5 stays inside the zone, so three more frames must add no line: a
    // lasting contact is silent.
    ball->transform().setPosition(Vec3(-0.5f, 0, 0));
    step(3);
    EXPECT_EQ(take(), Events{});
    // At y = 5 the sphere's lowest point is 4.5, above the zone's top at 1, so the contact ends.
    ball->transform().setPosition(Vec3(0, 5, 0));
    step();
    EXPECT_EQ(take(), (Events{"Zone-Ball", "Ball-Zone"}));
    step();
    EXPECT_EQ(take(), Events{});
}

TEST_F(PhysicsTriggerTest, EveryKindOfVisitorSetsOffAStaticTrigger) {
    struct Case {
        const char* what;
        std::function<void(SceneObject*)> make;
    };
    const Case cases[] = {
        {"static collider", [](SceneObject* o) { o->addComponent<BoxCollider>(); }},
        {"kinematic body", [](SceneObject* o) {
             o->addComponent<SphereCollider>();
             o->addComponent<Rigidbody>()->isKinematic = true;
         }},
        {"dynamic body", [](SceneObject* o) {
             o->addComponent<CapsuleCollider>();
             // Without gravity the dynamic body stays where the test puts it instead of falling
             // during the steps.
             o->addComponent<Rigidbody>()->useGravity = false;
         }},
        {"trigger on a dynamic body", [](SceneObject* o) {
             o->addComponent<SphereCollider>()->isTrigger = true;
             o->addComponent<Rigidbody>()->useGravity = false;
         }},
        {"character controller", [](SceneObject* o) { o->addComponent<CharacterController>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The visitor carries no TriggerLog, so just the zone's side shows up in the list.
        SceneObject* o = engine().createObject("Visitor");
        o->transform().setPosition(Vec3(0, 0, 10));
        c.make(o);
        step();
        o->transform().setPosition(Vec3(0, 0, 0.2f));
        step(2);
        EXPECT_EQ(take(), Events{"Zone+Visitor"});
        // The exit must come from inside the destroying call, as no step follows. It also clears
        // the zone for the next case.
        engine().destroyImmediate(o);
        EXPECT_EQ(take(), Events{"Zone-Visitor"});
    }
}

TEST_F(PhysicsTriggerTest, EveryWayAContactEndsSendsOneExit) {
    struct Case {
        const char* what;
        // Cases that call step() themselves need a frame before the exit is sent; the others must
        // send it during the call that ends the contact.
        std::function<void(BoxCollider* zone, SceneObject* ball)> end;
        // A visitor that was deactivated or destroyed does not hear its own exit, so those cases
        // list the zone's line alone. Losing just the collider leaves its object able to hear.
        Events expected;
    };
    const Case cases[] = {
        {"visitor's collider disabled", [](BoxCollider*, SceneObject* b) {
             b->getComponent<Collider>()->setEnabled(false);
         }, {"Zone-Ball", "Ball-Zone"}},
        {"zone's collider disabled", [](BoxCollider* z, SceneObject*) { z->setEnabled(false); },
         {"Zone-Ball", "Ball-Zone"}},
        {"visitor deactivated", [](BoxCollider*, SceneObject* b) { b->setActive(false); }, {"Zone-Ball"}},
        {"visitor destroyed at the end of the frame", [](BoxCollider*, SceneObject* b) {
             engine().destroy(b);
             step();
         }, {"Zone-Ball"}},
        {"visitor's collider destroyed", [](BoxCollider*, SceneObject* b) {
             engine().destroy(b->getComponent<Collider>());
             step();
         }, {"Zone-Ball", "Ball-Zone"}},
        {"trigger flag switched off", [](BoxCollider* z, SceneObject*) {
             z->isTrigger = false;
             step();
         }, {"Zone-Ball", "Ball-Zone"}},
        {"layers told to ignore each other", [](BoxCollider*, SceneObject*) {
             Physics::ignoreLayerCollision(kLayerTrigger, kLayerDefault);
             step();
         }, {"Zone-Ball", "Ball-Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* ball = visitor();
        // Some cases destroy the ball, which leaves the raw pointer unusable. The Ref yields null
        // then, so the cleanup below can tell whether there is still something to destroy.
        Ref<SceneObject> ballRef(ball);
        ball->transform().setPosition(Vec3(0));
        step();
        ASSERT_EQ(take(), (Events{"Zone+Ball", "Ball+Zone"}));
        c.end(zone, ball);
        EXPECT_EQ(take(), c.expected);
        // Two further frames show that the exit is not repeated and that the contact does not
        // start again.
        step(2);
        EXPECT_EQ(take(), Events{});
        // Put the world back for the next case.
        if (SceneObject* left = ballRef.get()) engine().destroyImmediate(left);
        step();
        zone->setEnabled(true);
        zone->isTrigger = true;
        Physics::resetSettings();
        events().clear();
    }
}

TEST_F(PhysicsTriggerTest, ACollisionMatrixGapKeepsTriggersSilent) {
    Physics::ignoreLayerCollision(kLayerTrigger, kLayerPlayer);
    SceneObject* ball = visitor();
    ball->layer = kLayerPlayer;
    ball->transform().setPosition(Vec3(0));
    step(2);
    EXPECT_EQ(take(), Events{});
    // The ball has not moved. Changing its layer to one that still meets the trigger layer is
    // enough for the next step to start the contact.
    ball->layer = kLayerEnemy;
    step();
    EXPECT_EQ(take(), (Events{"Zone+Ball", "Ball+Zone"}));
}

TEST_F(PhysicsTriggerTest, HooksReachDisabledBehavioursAndTheObjectCarryingTheBody) {
    SceneObject* ball = visitor("Body");
    ball->getComponent<TriggerLog>()->setEnabled(false);
    // The collider sits on a child; the body's object hears about it too.
    SceneObject* child = engine().createObject("Hand", ball);
    // The body goes to z = -3, so the hand ends up at -3 + 3 = 0, inside the zone.
    child->transform().setLocalPosition(Vec3(0, 0, 3));
    child->addComponent<SphereCollider>()->radius = 0.25f;
    child->addComponent<TriggerLog>();
    // With the body's own sphere off, the hand is the single collider that can touch the zone, so
    // "Body+Zone" can come just from the body carrying it.
    ball->getComponent<SphereCollider>()->setEnabled(false);
    ball->transform().setPosition(Vec3(0, 0, -3));
    step();
    EXPECT_EQ(take(), (Events{"Zone+Hand", "Hand+Zone", "Body+Zone"}));
    EXPECT_EQ(child->getComponent<Collider>()->attachedRigidbody(), ball->getComponent<Rigidbody>());
}

// Both visitors overlap the zone in the same step, so the engine is still sending enters while the
// hook removes one of the objects concerned.
TEST_F(PhysicsTriggerTest, AHookThatDestroysTheVisitorAtOnceEndsTheContactThere) {
    SceneObject* a = visitor("A");
    SceneObject* b = visitor("B");
    zone->object()->getComponent<TriggerLog>()->whenEntered = [](Collider* other) {
        engine().destroyImmediate(other->object());
    };
    a->transform().setPosition(Vec3(0));
    b->transform().setPosition(Vec3(0.2f, 0, 0));
    step();
    // A's enter destroys A before its own side hears it; B then enters and is destroyed too.
    EXPECT_EQ(take(), (Events{"Zone+A", "Zone-A", "Zone+B", "Zone-B"}));
    step();
    EXPECT_EQ(take(), Events{});
    // The zone's collider is the one left; both visitors took theirs with them.
    EXPECT_EQ(Physics::colliderCount(), 1);
}

TEST_F(PhysicsTriggerTest, AVisitorDestroyedByAnotherExitHookStillGetsItsExitOnce) {
    SceneObject* a = visitor("A");
    SceneObject* b = visitor("B");
    a->transform().setPosition(Vec3(0));
    b->transform().setPosition(Vec3(0.2f, 0, 0));
    step();
    take();
    zone->object()->getComponent<TriggerLog>()->whenExited = [b](Collider* other) {
        if (other->object()->name == "A") engine().destroyImmediate(b);
    };
    // One goes up and the other down before a single step, so both contacts end in the same round
    // of exits.
    a->transform().setPosition(Vec3(0, 9, 0));
    b->transform().setPosition(Vec3(0, -9, 0));
    step();
    // "Zone-A" is recorded first, then its callback destroys B, which logs "Zone-B" on the spot. A
    // hears its own exit after that, and B, already gone, hears nothing.
    EXPECT_EQ(take(), (Events{"Zone-A", "Zone-B", "A-Zone"}));
    step();
    EXPECT_EQ(take(), Events{});
}

TEST_F(PhysicsTriggerTest, KinematicCharacterMovesSetOffTriggersAtTheNextStep) {
    SceneObject* hero = engine().createObject("Hero");
    hero->layer = kLayerPlayer;
    hero->transform().setPosition(Vec3(-5, 0, 0));
    auto* cc = hero->addComponent<CharacterController>();
    hero->addComponent<TriggerLog>();
    step();
    for (int i = 0; i < 10; ++i) {
        // From x = -5, ten moves of 0.5 reach the zone's centre at the latest. The loop stops at
        // the first events, so the enter is caught wherever it happens.
        cc->move(Vec3(0.5f, 0, 0));
        step();
        if (!events().empty()) break;
    }
    EXPECT_EQ(take(), (Events{"Zone+Hero", "Hero+Zone"}));
    // Triggers never block: the character walks through.
    for (int i = 0; i < 10; ++i) cc->move(Vec3(0.5f, 0, 0));
    // Ten moves add 5 units with no step between them, so the exit is still unsent here and comes
    // with the next step.
    EXPECT_GT(hero->transform().position().x, 2);
    step();
    EXPECT_EQ(take(), (Events{"Zone-Hero", "Hero-Zone"}));
}

TEST_F(PhysicsTriggerTest, NoStepsNoTriggersAtTimeScaleZero) {
    SceneObject* ball = visitor();
    engine().setTimeScale(0);
    ball->transform().setPosition(Vec3(0));
    step(5);
    EXPECT_EQ(take(), Events{});
    // The overlap made while time stood still is not lost: the first running step reports it as a
    // normal enter.
    engine().setTimeScale(1);
    step();
    EXPECT_EQ(take(), (Events{"Zone+Ball", "Ball+Zone"}));
}

}  // namespace
}  // namespace vp
