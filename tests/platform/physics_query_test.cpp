// Ray and overlap queries: layer masks, triggers, distance limits, colliders that moved or were
// switched off; the layer table and collider bounds.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"

namespace vp {
namespace {

// Sets up a row of four colliders along +z, so that expected hits and distances can be worked out
// by hand. Most tests aim rays or overlap shapes at this row and vary the mask, the trigger choice
// or the colliders; others add objects of their own beside it. Queries run straight after an edit,
// with no frame between, unless the test is about simulated motion. The layer tests at the end use
// no fixture and work on the static physics settings alone.
class PhysicsQueryTest : public ::testing::Test {
protected:
    // The world is emptied and physics installed before the first box is made, so nothing from an
    // earlier test can stand in a ray's way.
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        Physics::resetSettings();
        installPhysics();
        // Along +z from the origin: Hidden (2.5), Zone (trigger, 4), Wall (9.5), Enemy (14).
        hidden = box("Hidden", Vec3(0, 0, 3), Vec3(1), kLayerIgnoreRaycast);
        zone = box("Zone", Vec3(0, 0, 5), Vec3(2), kLayerTrigger);
        // Layer and trigger flag are set separately, so a query can drop this box either by its
        // mask or by its triggers argument.
        zone->isTrigger = true;
        wall = box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 1), kLayerDefault);
        SceneObject* e = engine().createObject("Enemy");
        e->layer = kLayerEnemy;
        e->transform().setPosition(Vec3(0, 0, 15));
        enemy = e->addComponent<SphereCollider>();
        enemy->radius = 1;
    }
    // Settings and log output are global and outlive the fixture, so both are put back for
    // whichever test runs next.
    void TearDown() override {
        engine().reset();
        Physics::resetSettings();
        log::setOutputEnabled(true);
    }
    static BoxCollider* box(const char* name, Vec3 at, Vec3 size, int layer) {
        SceneObject* o = engine().createObject(name);
        o->layer = layer;
        o->transform().setPosition(at);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    // Keeps the order of the list, so comparing the result checks order as well as membership.
    static std::vector<std::string> names(const std::vector<Collider*>& list) {
        std::vector<std::string> out;
        for (Collider* c : list) out.push_back(c->object()->name);
        return out;
    }
    BoxCollider *hidden = nullptr, *zone = nullptr, *wall = nullptr;
    SphereCollider* enemy = nullptr;
};

TEST_F(PhysicsQueryTest, RaycastTakesTheNearestColliderTheMaskAndTriggerChoiceAllow) {
    struct Case {
        const char* what;
        int32_t mask;
        bool triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // In "too short", 3.9 ends 0.1 before Zone's face at 4. Hidden at 2.5 is within reach, but the
    // default mask leaves it out, so the ray must miss.
    const Case cases[] = {
        {"default layers skip Ignore Raycast", kDefaultRaycastLayers, true, kInfiniteDistance, "Zone", 4},
        {"triggers left out", kDefaultRaycastLayers, false, kInfiniteDistance, "Wall", 9.5f},
        {"every layer", kAllLayers, true, kInfiniteDistance, "Hidden", 2.5f},
        {"one layer's bit", layerBit(kLayerEnemy), true, kInfiniteDistance, "Enemy", 14},
        {"too short", kDefaultRaycastLayers, true, 3.9f, nullptr, 0},
        {"a layer nobody is on", layerBit(kLayerWater), true, kInfiniteDistance, nullptr, 0},
        {"no layers", 0, true, kInfiniteDistance, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The direction has length 2 on purpose: distances must still come out in world units.
        // Zone is expected at 4, not at 2 as a multiple of the direction would give.
        RaycastHit hit = Physics::raycast(Vec3(0), Vec3(0, 0, 2), c.maxDistance, c.mask, c.triggers);
        // A miss has no collider to read, so the checks below are skipped.
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->object()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        // The ray leaves the origin along +z, so the hit point's z equals the distance, and the
        // face it meets looks back along -z.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3);
    }
}

TEST_F(PhysicsQueryTest, RaycastAllListsEveryColliderNearestFirst) {
    std::vector<RaycastHit> hits = Physics::raycastAll(Vec3(0), Vec3(0, 0, 1), kInfiniteDistance, kAllLayers, true);
    // Stops the test on a wrong count, because the loop indexes two arrays of four entries by hit
    // number.
    ASSERT_EQ(hits.size(), 4u);
    const char* order[] = {"Hidden", "Zone", "Wall", "Enemy"};
    const float dist[] = {2.5f, 4, 9.5f, 14};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider->object()->name, order[i]);
        EXPECT_NEAR(hits[i].distance, dist[i], 1e-3);
    }
    // Only Wall is left within 10: the mask drops Hidden, the trigger choice drops Zone, and Enemy
    // begins at 14.
    EXPECT_EQ(Physics::raycastAll(Vec3(0), Vec3(0, 0, 1), 10, kDefaultRaycastLayers, false).size(), 1u);
}

TEST_F(PhysicsQueryTest, QueriesSeeTransformsMovedAndCollidersSwitchedOffSinceTheLastStep) {
    // No frame runs after this move, so the query itself has to notice it. Wall's face goes from
    // 9.5 to 19.5, which leaves Enemy at 14 as the nearest.
    wall->object()->transform().setPosition(Vec3(0, 0, 20));
    RaycastHit hit = Physics::raycast(Vec3(0), Vec3(0, 0, 1), kInfiniteDistance, kDefaultRaycastLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, enemy);

    enemy->setEnabled(false);
    hit = Physics::raycast(Vec3(0), Vec3(0, 0, 1), kInfiniteDistance, kDefaultRaycastLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3);

    // Switches off the whole object, where the step before disabled just the component. With Zone
    // a trigger and Hidden masked out, nothing is left to hit.
    wall->object()->setActive(false);
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), kInfiniteDistance, kDefaultRaycastLayers, false));
}

// Steps with no query between them leave falling bodies' query objects behind; the first query
// after them must still find each body where the simulation put it, including one whose collider
// sits off its centre, and nothing where a body was destroyed.
TEST_F(PhysicsQueryTest, QueriesFindBodiesWhereTheSimulationLeftThem) {
    // At x = 30 and 40 the two bodies fall clear of the fixture's row and of each other.
    SceneObject* a = engine().createObject("Falling");
    a->transform().setPosition(Vec3(30, 8, 0));
    a->addComponent<SphereCollider>()->radius = 0.5f;
    a->addComponent<Rigidbody>();
    SceneObject* b = engine().createObject("FallingOffCentre");
    b->transform().setPosition(Vec3(40, 8, 0));
    // The collider's centre starts at x = 41 while its object is at 40, so a query shape placed at
    // the object's position would be found in the wrong place.
    b->addComponent<BoxCollider>()->center = Vec3(1, 0, 0);
    b->addComponent<Rigidbody>();
    // Uneven batches, with queries only after each one. The first 20 steps drop a body by 9.81 *
    // 0.0004 * 210, about 0.82, so its centre is near 7.18 and passes the 7.3 check.
    for (int steps : {20, 5, 3}) {
        for (int i = 0; i < steps; ++i) engine().frame(0.02);
        for (SceneObject* o : {a, b}) {
            Collider* c = o->getComponent<Collider>();
            Vec3 at = c->worldCenter();
            ASSERT_LT(at.y, 7.3f) << o->name;
            RaycastHit down = Physics::raycast(at + Vec3(0, 5, 0), Vec3(0, -1, 0), 10, kAllLayers, false);
            ASSERT_TRUE(down) << o->name << " after " << steps;
            EXPECT_EQ(down.collider, c);
            // The ray starts 5 above the centre and both shapes are 0.5 from centre to top, hence
            // 4.5.
            EXPECT_NEAR(down.distance, 4.5f, 1e-3) << o->name;
            EXPECT_EQ(names(Physics::overlapSphere(at, 0.1f)), std::vector<std::string>{o->name});
            // Probes the place the collider started from: its top was at 8.5, so a query shape
            // left behind there would be touched at 8.4.
            EXPECT_TRUE(Physics::overlapSphere(Vec3(at.x, 8.4f, 0), 0.05f).empty()) << o->name;
        }
    }
    // More steps without a query, so the body is destroyed while its query object may still lag
    // behind. Its position is read first, since the collider goes with the object.
    for (int i = 0; i < 4; ++i) engine().frame(0.02);
    Vec3 last = a->getComponent<Collider>()->worldCenter();
    engine().destroyImmediate(a);
    EXPECT_TRUE(Physics::overlapSphere(last, 0.6f).empty());
    EXPECT_FALSE(Physics::raycast(last + Vec3(0, 5, 0), Vec3(0, -1, 0), 10, kAllLayers, false));
}

TEST_F(PhysicsQueryTest, OverlapsReturnTouchedCollidersOnTheMaskInCreationOrder) {
    using List = std::vector<std::string>;
    EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 0, 5), 0.5f)), List{"Zone"});
    EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 0, 5), 0.5f, kAllLayers, false)), List{});
    // The probe spans z 7.1 to 7.9, inside the gap between Zone's back at 6 and Wall's face at
    // 9.5.
    EXPECT_EQ(names(Physics::overlapSphere(Vec3(0, 0, 7.5f), 0.4f)), List{});
    // The box argument is half extents: 9 + 0.6 passes the face at 9.5, while a full size of 0.6
    // would end at 9.3 and miss.
    EXPECT_EQ(names(Physics::overlapBox(Vec3(0, 0, 9), Vec3(0.6f))), List{"Wall"});
    // Rotated 45 degrees, the probe's corner reaches the wall only then.
    EXPECT_EQ(names(Physics::overlapBox(Vec3(0, 0, 8.8f), Vec3(0.6f))), List{});
    // Unrotated the probe ends at 9.4; turned, its edge reaches 8.8 + 0.6 * 1.414, about 9.65,
    // past the face at 9.5.
    EXPECT_EQ(names(Physics::overlapBox(Vec3(0, 0, 8.8f), Vec3(0.6f), eulerToQuat(Vec3(0, 45, 0)))), List{"Wall"});
    EXPECT_EQ(names(Physics::overlapCapsule(Vec3(0, 0, 3), Vec3(0, 0, 15), 0.1f)),
              (List{"Hidden", "Zone", "Wall", "Enemy"}));
    EXPECT_EQ(names(Physics::overlapCapsule(Vec3(0, 0, 3), Vec3(0, 0, 15), 0.1f, layerBit(kLayerEnemy))),
              List{"Enemy"});
    EXPECT_EQ(names(Physics::overlapCapsule(Vec3(0, 0, 3), Vec3(0, 0, 15), 0.1f,
                                            kDefaultRaycastLayers, false)),
              (List{"Wall", "Enemy"}));
}

TEST_F(PhysicsQueryTest, AZeroDirectionLogsAndHitsNothing) {
    log::clearRecord();
    EXPECT_FALSE(Physics::raycast(Vec3(0), Vec3(0), 100, kAllLayers, true));
    EXPECT_TRUE(Physics::raycastAll(Vec3(0), Vec3(0), 100, kAllLayers, true).empty());
    // One line from each of the two calls. Lines are recorded even though SetUp turned output off,
    // so the record is cleared before counting.
    EXPECT_EQ(log::lines().size(), 2u);
}

TEST_F(PhysicsQueryTest, BoundsFollowScaleRotationAndCentre) {
    SceneObject* o = engine().createObject("Crate");
    auto* b = o->addComponent<BoxCollider>();
    b->size = Vec3(1, 2, 3);
    b->center = Vec3(0, 1, 0);
    o->transform().setLocalScale(Vec3(2));
    o->transform().setPosition(Vec3(10, 0, 0));
    Bounds bounds = b->bounds();
    // The centre offset is scaled too: 1 * 2 = 2. Extents are half the scaled size, so 1 along x
    // and 3 along z.
    EXPECT_NEAR(bounds.center.y, 2, 1e-4);
    EXPECT_NEAR(bounds.extents.x, 1, 1e-4);
    EXPECT_NEAR(bounds.extents.z, 3, 1e-4);
    o->transform().setEulerAngles(Vec3(0, 90, 0));
    bounds = b->bounds();
    // A quarter turn about y swaps the x and z extents. The centre offset lies on the turning
    // axis, so the bounds' centre stays put.
    EXPECT_NEAR(bounds.extents.x, 3, 1e-3);
    EXPECT_NEAR(bounds.extents.z, 1, 1e-3);
    EXPECT_NEAR(bounds.center.x, 10, 1e-4);
    // The scaled box is what the ray meets, too.
    RaycastHit hit = Physics::raycast(Vec3(0, 2, 0), Vec3(1, 0, 0), 100, layerBit(kLayerDefault), false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, b);
    // The near face is at 10 - 3 = 7; without scale and rotation it would be at 9.5.
    EXPECT_NEAR(hit.distance, 7, 1e-3);
}

TEST_F(PhysicsQueryTest, TheRegistryReachesCollidersBodiesAndQueries) {
    const TypeInfo* sphereType = registry().find("SphereCollider");
    ASSERT_NE(sphereType, nullptr);
    SceneObject* o = engine().createObject("Probe");
    o->transform().setPosition(Vec3(0, 10, 0));
    Component* c = o->addComponent(*sphereType);
    ASSERT_NE(c, nullptr);
    std::string error;
    const FieldInfo* radius = sphereType->field("radius");
    const FieldInfo* trigger = sphereType->field("isTrigger");
    ASSERT_TRUE(radius && trigger);
    EXPECT_TRUE(radius->type->set(radius->in(c), Value(2.0f), error)) << error;
    EXPECT_TRUE(trigger->type->set(trigger->in(c), Value(true), error)) << error;
    // With radius 2 the sphere at y = 10 reaches up to 12 and covers the probe at 11.5, so the hit
    // shows that the value written through the registry reached the query.
    EXPECT_EQ(Physics::overlapSphere(Vec3(0, 11.5f, 0), 0.1f, kAllLayers, true), std::vector<Collider*>{
        static_cast<Collider*>(c)});

    const TypeInfo* physics = registry().find("Physics");
    ASSERT_NE(physics, nullptr);
    const MethodInfo* layer = physics->staticMethod("layerFromName");
    ASSERT_NE(layer, nullptr);
    std::vector<Value> args{Value("Enemy")};
    Value result;
    // A static method takes no object, hence the nullptr. The integer result is held as int64_t,
    // and the check below keeps a result of another type from being dereferenced.
    ASSERT_TRUE(layer->invoke(nullptr, args, &result, error)) << error;
    ASSERT_NE(result.as<int64_t>(), nullptr);
    EXPECT_EQ(*result.as<int64_t>(), kLayerEnemy);
    for (const char* name : {"raycast", "raycastAll", "overlapBox", "overlapSphere", "overlapCapsule",
                             "ignoreLayerCollision", "gravity", "setGravity"})
        EXPECT_NE(physics->staticMethod(name), nullptr) << name;
    const TypeInfo* body = registry().find("Rigidbody");
    ASSERT_NE(body, nullptr);
    for (const char* name : {"setVelocity", "addForce", "addImpulse"}) EXPECT_NE(body->method(name), nullptr) << name;
    for (const char* name : {"mass", "isKinematic", "useGravity", "freezeRotationY", "drag"})
        EXPECT_NE(body->field(name), nullptr) << name;
    EXPECT_NE(registry().find("CharacterController")->method("move"), nullptr);
}

TEST(PhysicsLayers, NamesAndNumbersMatchBothWays) {
    struct Case {
        const char* name;
        int number;
    };
    const Case named[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
                          {"UI", 5},      {"Player", 8},        {"Enemy", 9},          {"Trigger", 10}};
    for (const Case& c : named) {
        EXPECT_EQ(layerFromName(c.name), c.number) << c.name;
        EXPECT_EQ(nameOfLayer(c.number), c.name);
    }
    EXPECT_EQ(layerFromName("Nowhere"), -1);
    EXPECT_EQ(layerFromName(""), -1);
    // 3 is a gap between named layers; -1 and kLayerCount are the first numbers outside the range
    // at either end.
    EXPECT_EQ(nameOfLayer(3), "");
    EXPECT_EQ(nameOfLayer(-1), "");
    EXPECT_EQ(nameOfLayer(kLayerCount), "");
}

TEST(PhysicsLayers, TheCollisionMatrixIsSymmetricAndRefusesOutOfRangeLayers) {
    log::setOutputEnabled(false);
    Physics::resetSettings();
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(kLayerPlayer, kLayerEnemy));
    Physics::ignoreLayerCollision(kLayerPlayer, kLayerEnemy);
    // Set as Player, Enemy and read back the other way round; the later call clears the pair in
    // swapped order too.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(kLayerEnemy, kLayerPlayer));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(kLayerPlayer, kLayerPlayer));
    Physics::ignoreLayerCollision(kLayerEnemy, kLayerPlayer, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(kLayerPlayer, kLayerEnemy));
    log::clearRecord();
    // kLayerCount is one past the last layer, so the call must be refused with a single log line.
    Physics::ignoreLayerCollision(kLayerCount, 0);
    EXPECT_EQ(log::lines().size(), 1u);
    // The matrix is static, so it is reset here as well as at the start to keep later tests
    // unaffected.
    Physics::resetSettings();
    log::setOutputEnabled(true);
}

}  // namespace
}  // namespace vp
