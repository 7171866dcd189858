// Rigidbodies and characters: falling, resting on static boxes, transforms moved from outside,
// kinematic bodies, forces and impulses, time scale 0; characters sliding and standing.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace vp {
namespace {

class PhysicsBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        Physics::resetSettings();
        installPhysics();
    }
    void TearDown() override {
        engine().reset();
        Physics::resetSettings();
        log::setOutputEnabled(true);
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().frame(0.02);
    }
    // A static box whose top face is at y = 0.
    static BoxCollider* ground() {
        SceneObject* g = engine().createObject("Ground");
        g->transform().setPosition(Vec3(0, -0.5f, 0));
        auto* b = g->addComponent<BoxCollider>();
        b->size = Vec3(20, 1, 20);
        return b;
    }
    static Rigidbody* crate(Vec3 at) {
        SceneObject* o = engine().createObject("Crate");
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>();
        return o->addComponent<Rigidbody>();
    }
};

TEST_F(PhysicsBodyTest, ABodyFallsUnderGravityAndOnlyWhenItUsesIt) {
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    Rigidbody* falling = crate(Vec3(0, 10, 0));
    Rigidbody* floating = crate(Vec3(5, 10, 0));
    floating->useGravity = false;
    step(50);
    // One second of semi-implicit steps: v = g t, drop = g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(falling->transform().position().y, 10 - 9.81f * 0.0004f * 1275, 0.02f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.02f);
    EXPECT_NEAR(floating->transform().position().y, 10, 1e-4);

    Physics::setGravity(Vec3(0, 0, 0));
    Vec3 v = falling->velocity();
    step(5);
    EXPECT_NEAR(falling->velocity().y, v.y, 1e-3);
}

TEST_F(PhysicsBodyTest, ABodyComesToRestOnAStaticBox) {
    ground();
    Rigidbody* body = crate(Vec3(0, 3, 0));
    step(150);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body->velocity()), 0, 0.05f);
    // Moving the ground from outside carries the collision with it.
    SceneObject* g = engine().find("Ground");
    g->transform().setPosition(Vec3(0, -2.5f, 0));
    step(100);
    EXPECT_NEAR(body->transform().position().y, -1.5f, 0.05f);
}

TEST_F(PhysicsBodyTest, MovingTheTransformMovesTheBody) {
    Rigidbody* body = crate(Vec3(0, 0, 0));
    body->useGravity = false;
    body->setVelocity(Vec3(1, 0, 0));
    step(10);
    EXPECT_NEAR(body->transform().position().x, 0.2f, 1e-3);
    body->transform().setPosition(Vec3(0, 0, 30));
    body->transform().setEulerAngles(Vec3(0, 90, 0));
    step();
    Vec3 p = body->transform().position();
    EXPECT_NEAR(p.z, 30, 1e-3);
    EXPECT_NEAR(p.x, 0.02f, 1e-3);  // kept its velocity
    EXPECT_NEAR(body->transform().eulerAngles().y, 90, 0.1f);
    RaycastHit hit = Physics::raycast(Vec3(0, 0, 20), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->attachedRigidbody(), body);
}

TEST_F(PhysicsBodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    ground();
    Rigidbody* pusher = crate(Vec3(-3, 0.5f, 0));
    pusher->isKinematic = true;
    Rigidbody* box = crate(Vec3(0, 0.5f, 0));
    step(20);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5);  // no gravity for kinematic bodies
    for (int i = 0; i < 50; ++i) {
        pusher->transform().translate(Vec3(0.1f, 0, 0), true);
        step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 2, 1e-4);
    EXPECT_GT(box->transform().position().x, 2.5f);
}

TEST_F(PhysicsBodyTest, ForcesActOverOneStepImpulsesAtOnce) {
    Rigidbody* body = crate(Vec3(0));
    body->useGravity = false;
    body->mass = 2;
    step();
    body->addImpulse(Vec3(4, 0, 0));
    EXPECT_NEAR(body->velocity().x, 2, 1e-5);
    body->addForce(Vec3(0, 0, 100));  // 50 m/s^2 for 0.02 s
    step();
    EXPECT_NEAR(body->velocity().z, 1, 1e-3);
    EXPECT_NEAR(body->velocity().x, 2, 1e-3);
    step();
    EXPECT_NEAR(body->velocity().z, 1, 1e-3);  // the force was used up
    Rigidbody* kinematic = crate(Vec3(0, 5, 0));
    kinematic->isKinematic = true;
    kinematic->addImpulse(Vec3(10, 0, 0));
    EXPECT_EQ(kinematic->velocity(), Vec3(0));
}

TEST_F(PhysicsBodyTest, TimeScaleZeroFreezesTheWorld) {
    Rigidbody* body = crate(Vec3(0, 10, 0));
    step(5);
    Vec3 before = body->transform().position();
    engine().setTimeScale(0);
    step(20);
    EXPECT_EQ(body->transform().position(), before);
    engine().setTimeScale(0.5f);
    step(4);  // two steps of game time
    EXPECT_LT(body->transform().position().y, before.y);
    EXPECT_NEAR(engine().time().fixedTime, 0.14, 1e-9);
}

TEST_F(PhysicsBodyTest, FrozenRotationKeepsABodyUprightWhenHitOffCentre) {
    ground();
    Rigidbody* free = crate(Vec3(0, 0.5f, 0));
    Rigidbody* frozen = crate(Vec3(5, 0.5f, 0));
    frozen->setFreezeRotation(true);
    step();
    for (Rigidbody* b : {free, frozen}) b->setAngularVelocity(Vec3(0, 0, 5));
    step(10);
    EXPECT_GT(std::abs(free->transform().eulerAngles().z), 1);
    EXPECT_NEAR(frozen->transform().eulerAngles().z, 0, 1e-3);
}

TEST_F(PhysicsBodyTest, CharactersSlideAlongWallsAndStandOnGround) {
    ground();
    SceneObject* w = engine().createObject("Wall");
    w->transform().setPosition(Vec3(1, 1, 0));  // faces x = 0.5
    w->addComponent<BoxCollider>()->size = Vec3(1, 4, 10);
    SceneObject* hero = engine().createObject("Hero");
    hero->transform().setPosition(Vec3(-1, 1.5f, 0));
    auto* cc = hero->addComponent<CharacterController>();  // radius 0.5, height 2

    int flags = cc->move(Vec3(0, -1, 0));
    EXPECT_TRUE(flags & kCollidedBelow);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(hero->transform().position().y, 1, 0.02f);

    for (int i = 0; i < 10; ++i) flags = cc->move(Vec3(0.2f, -0.05f, 0.2f));
    Vec3 p = hero->transform().position();
    EXPECT_TRUE(flags & kCollidedSides);
    EXPECT_NEAR(p.x, 0, 0.02f);   // stopped by the wall
    EXPECT_NEAR(p.z, 2, 1e-3);    // kept sliding along it
    EXPECT_NEAR(p.y, 1, 0.02f);   // still on the ground
    EXPECT_TRUE(cc->isGrounded());

    // In the air: nothing below.
    flags = cc->move(Vec3(0, 3, 0));
    EXPECT_EQ(flags, kCollidedNone);
    EXPECT_FALSE(cc->isGrounded());
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// Crates left on the ground fall asleep and stay so, their transforms untouched, while nothing
// disturbs them; a crate dropped onto the pile wakes the one it lands on, and moving a sleeping
// crate's transform wakes it where it was put.
TEST_F(PhysicsBodyTest, RestingBodiesSleepUntilSomethingDisturbsThem) {
    ground();
    Rigidbody* a = crate(Vec3(0, 0.5f, 0));
    Rigidbody* b = crate(Vec3(3, 0.5f, 0));
    step(200);
    ASSERT_TRUE(a->isSleeping());
    ASSERT_TRUE(b->isSleeping());
    uint64_t stampA = a->transform().changeStamp();
    step(100);
    EXPECT_TRUE(a->isSleeping());
    EXPECT_EQ(a->transform().changeStamp(), stampA);

    crate(Vec3(0, 3, 0));
    step(30);
    EXPECT_FALSE(a->isSleeping());
    EXPECT_TRUE(b->isSleeping());

    b->transform().setPosition(Vec3(3, 2, 0));
    step(1);
    EXPECT_FALSE(b->isSleeping());
    EXPECT_LT(b->transform().position().y, 2.0f);
}

// A body shaped by colliders on its child objects rests on the lowest of them, and re-shapes when
// a child moves within it: lowering the left foot by 0.3 lifts the whole body by as much.
TEST_F(PhysicsBodyTest, ChildCollidersShapeTheBodyFromWhereTheySitInIt) {
    ground();
    SceneObject* body = engine().createObject("Bench");
    body->transform().setPosition(Vec3(0, 2, 0));
    Rigidbody* r = body->addComponent<Rigidbody>();
    r->setFreezeRotation(true);
    SceneObject* feet[2];
    for (int i = 0; i < 2; ++i) {
        feet[i] = engine().createObject(i ? "Right" : "Left", body);
        feet[i]->transform().setLocalPosition(Vec3(i ? 1.0f : -1.0f, -0.5f, 0));
        feet[i]->addComponent<BoxCollider>()->size = Vec3(0.5f);
    }
    step(150);
    // The feet's bottoms at y = 0: the body 0.75 above the ground.
    EXPECT_NEAR(body->transform().position().y, 0.75f, 0.05f);
    feet[0]->transform().setLocalPosition(Vec3(-1, -0.8f, 0));
    step(150);
    EXPECT_NEAR(body->transform().position().y, 1.05f, 0.05f);
    EXPECT_NEAR(feet[0]->transform().position().y, 0.25f, 0.05f);
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// A heap of crates dropped onto each other, tumbling for two seconds: the final poses, exactly.
std::vector<Vec3> tumbleCrates() {
    SceneObject* g = engine().createObject("Ground");
    g->transform().setPosition(Vec3(0, -0.5f, 0));
    g->addComponent<BoxCollider>()->size = Vec3(20, 1, 20);
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = engine().createObject("Crate");
        o->transform().setPosition(Vec3(0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)));
        o->transform().setRotation(eulerToQuat({0, 17.0f * static_cast<float>(i), 9.0f * static_cast<float>(i)}));
        o->addComponent<BoxCollider>();
        crates.push_back(o->addComponent<Rigidbody>());
    }
    for (int i = 0; i < 100; ++i) engine().frame(0.02);
    std::vector<Vec3> out;
    for (Rigidbody* r : crates) out.push_back(r->transform().position());
    return out;
}

TEST(PhysicsWorldTest, TheSameSceneAfterAResetMovesExactlyAsTheFirstTime) {
    log::setOutputEnabled(false);
    std::vector<std::vector<Vec3>> runs;
    for (int run = 0; run < 3; ++run) {
        engine().reset();
        Physics::resetSettings();
        installPhysics();
        runs.push_back(tumbleCrates());
    }
    engine().reset();
    log::setOutputEnabled(true);
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
}

}  // namespace
}  // namespace vp
