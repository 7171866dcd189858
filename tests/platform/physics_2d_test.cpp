// 2D trigger rectangles: which rectangles touch, enter / exit once per contact after the fixed
// step, to both sides and to the object carrying the body, and every way a contact ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/ui_rect.h"

namespace vp {
namespace {

// One log shared by all hooks, so its order shows who was told first, across objects. It outlives
// each test and has to be cleared between them.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// Writes "<object>+<other>" on enter and "<object>-<other>" on exit.
class Trigger2DLog : public Behaviour {
public:
    // Optional action run after the event is logged, so the enter that triggered it is on record
    // before the action changes any collider.
    std::function<void(Collider2D*)> whenEntered;
    void onTriggerEnter2D(Collider2D* other) override {
        events().push_back(object()->name + "+" + other->object()->name);
        if (whenEntered) whenEntered(other);
    }
    void onTriggerExit2D(Collider2D* other) override {
        events().push_back(object()->name + "-" + other->object()->name);
    }
};

using Events = std::vector<std::string>;

// Gives each test an empty engine, default physics settings and an empty event log. The helpers
// build the two standard objects, advance time and collect events.
class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        Physics::resetSettings();
        // Puts the middle of the screen at (640, 360), which the scene file test relies on for its
        // screen coordinates.
        input().setScreenSize(1280, 720);
        // Installed after the engine reset; tests that reset again inside a loop repeat the call
        // in the same order.
        installPhysics2D();
        events().clear();
    }
    void TearDown() override {
        engine().reset();
        Physics::resetSettings();
        log::setOutputEnabled(true);
    }
    // A UI rectangle of `size` reference pixels centred `at` from the screen's middle.
    static SceneObject* rect(const char* name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = engine().createObject(name, parent);
        auto* ui = o->addComponent<UIRect>();
        ui->anchoredPosition = at;
        ui->sizeDelta = size;
        return o;
    }
    // The pin: a 40 x 40 trigger in the middle of the screen.
    static SceneObject* pin() {
        // Spans -20 to 20 on both axes, measured from the middle.
        SceneObject* o = rect("Pin", {0, 0}, {40, 40});
        o->addComponent<BoxCollider2D>()->isTrigger = true;
        o->addComponent<Trigger2DLog>();
        return o;
    }
    // The pick: a 20 x 20 solid rectangle on a kinematic body, `x` pixels right of the middle.
    static SceneObject* pick(float x) {
        // Spans x - 10 to x + 10, so it meets the pin while x lies between -30 and 30, ends
        // included.
        SceneObject* o = rect("Pick", {x, 0}, {20, 20});
        o->addComponent<Rigidbody2D>();
        o->addComponent<BoxCollider2D>();
        o->addComponent<Trigger2DLog>();
        return o;
    }
    // The expected counts rest on each frame of 0.02 s running one physics step: at 500 pixels a
    // second a body moves 10 pixels per call.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().frame(0.02);
    }
    // Empties the log as it reads it, so each check sees just what happened since the previous
    // take().
    static Events take() {
        Events e = events();
        events().clear();
        return e;
    }
};

// Runs each layout in a fresh engine and checks three moments: silence before any physics step,
// one enter per side after the first step if contact is expected, and silence while the contact
// stands.
TEST_F(Physics2DTest, RectanglesTouchWhenTheyOverlapAndOneIsATrigger) {
    struct Case {
        const char* what;
        std::function<void()> build;
        bool contact;
    };
    const Case cases[] = {
        {"apart", [] { pin(); pick(100); }, false},
        {"edges just touching", [] { pin(); pick(30); }, true},
        {"overlapping", [] { pin(); pick(25); }, true},
        {"one inside the other", [] { pin(); pick(0); }, true},
        {"neither a trigger",
         [] {
             // A contact needs at least one trigger; with the flag cleared, two overlapping solid
             // rectangles report nothing.
             pin()->getComponent<BoxCollider2D>()->isTrigger = false;
             pick(0);
         },
         false},
        {"both triggers",
         [] {
             pin();
             pick(0)->getComponent<BoxCollider2D>()->isTrigger = true;
         },
         true},
        {"explicit size reaches further than the rectangle",
         [] {
             // A width of 100 reaches 50 from the middle, past the pick's left edge at 55 - 10 =
             // 45. The pin's own 40 pixels would stop at 20.
             pin()->getComponent<BoxCollider2D>()->size = {100, 40};
             pick(55);
         },
         true},
        {"offset moves the shape away",
         [] {
             // Moves the shape to between -220 and -180 while the rectangle itself stays in the
             // middle.
             pin()->getComponent<BoxCollider2D>()->offset = {-200, 0};
             pick(0);
         },
         false},
        {"layers that ignore each other",
         [] {
             pin()->layer = kLayerTrigger;
             pick(0)->layer = kLayerUI;
             Physics::ignoreLayerCollision(kLayerTrigger, kLayerUI);
         },
         false},
        {"an empty rectangle",
         [] {
             pin();
             // Zero width is enough to rule out a contact, even though the height is 20 and the
             // centre lies inside the pin.
             pick(0)->getComponent<UIRect>()->sizeDelta = {0, 20};
         },
         false},
        {"a collider switched off before the step",
         [] {
             pin()->getComponent<BoxCollider2D>()->setEnabled(false);
             pick(0);
         },
         false},
        {"a body out of the simulation",
         [] {
             pin();
             pick(0)->getComponent<Rigidbody2D>()->simulated = false;
         },
         false},
        {"a body out of the simulation above the collider",
         [] {
             pin();
             // The body sits on the parent, so the collider belongs to it through the hierarchy.
             // The part carries a log of its own, so a stray enter on either side would show.
             SceneObject* holder = rect("Holder", {0, 0}, {200, 200});
             holder->addComponent<Rigidbody2D>()->simulated = false;
             SceneObject* part = rect("Pick", {0, 0}, {20, 20}, holder);
             part->addComponent<BoxCollider2D>();
             part->addComponent<Trigger2DLog>();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp ran just once for the whole table, so objects, ignored layers and events of the
        // previous row are removed here.
        engine().reset();
        Physics::resetSettings();
        installPhysics2D();
        events().clear();
        c.build();
        EXPECT_TRUE(take().empty()) << "nothing before a physics step";
        step();
        // The order is part of the expectation: the pin, made first, hears the contact before the
        // pick. Two triggers still give one enter per side, not two.
        Events expected = c.contact ? Events{"Pin+Pick", "Pick+Pin"} : Events{};
        EXPECT_EQ(take(), expected);
        step(3);
        EXPECT_TRUE(take().empty()) << "a standing contact is told once";
    }
}

TEST_F(Physics2DTest, AMovingPickEntersAndLeavesThePinOnceEach) {
    pin();
    SceneObject* p = pick(-200);
    // From -200, step 16 ends at x = -40, still 10 pixels short; step 17 makes the edges meet.
    p->getComponent<Rigidbody2D>()->velocity = {500, 0};  // 10 pixels a step
    // Left edge of the pin at -20, the pick's right edge at x + 10: they meet at x = -30, after
    // 17 steps; they part once the pick's left edge passes 20, at x = 40, after 24 steps.
    step(16);
    EXPECT_TRUE(take().empty());
    step();
    EXPECT_EQ(take(), (Events{"Pin+Pick", "Pick+Pin"}));
    // Step 23 ends at x = 30, where the pick's left edge is exactly on the pin's right edge.
    // Touching edges still count as contact, so the exit has to wait for step 24.
    step(6);
    EXPECT_TRUE(take().empty()) << "still inside, then edges touching";
    step();
    EXPECT_EQ(take(), (Events{"Pin-Pick", "Pick-Pin"}));
    step(20);
    EXPECT_TRUE(take().empty());
    // 44 steps in all: -200 + 44 * 10 = 240.
    EXPECT_NEAR(p->getComponent<UIRect>()->anchoredPosition.x, 240, 1e-3) << "the body moved by its velocity";
}

// The hand has the body but no collider; its two children have colliders but no logs. The pin is
// told of the child collider it met, while the hand hears of the pin once for each child.
TEST_F(Physics2DTest, TheBodysObjectHearsItsChildrensContactsAndPartsOfOneBodyNeverTouch) {
    pin();
    SceneObject* hand = rect("Hand", {0, 0}, {10, 10});
    hand->addComponent<Rigidbody2D>();
    auto* handLog = hand->addComponent<Trigger2DLog>();
    SceneObject* tip = rect("Tip", {0, 0}, {10, 10}, hand);
    // Tip is a trigger overlapping the solid grip, so the pair would qualify as a contact if the
    // two did not share a body.
    tip->addComponent<BoxCollider2D>()->isTrigger = true;
    SceneObject* grip = rect("Grip", {0, 0}, {10, 10}, hand);
    grip->addComponent<BoxCollider2D>();
    handLog->setEnabled(false);  // trigger hooks reach disabled behaviours too
    step();
    // The pin meets both parts; tip and grip, on one body, never meet each other.
    EXPECT_EQ(take(), (Events{"Pin+Tip", "Hand+Pin", "Pin+Grip", "Hand+Pin"}));
}

// Each row starts from a standing contact, ends it one way and checks who hears the exit and when.
// Changes to position, flags or simulation are noticed at the next step; disabling or deactivating
// reports immediately, before end() returns to the test.
TEST_F(Physics2DTest, EveryWayAContactEndsTellsTheExitOnce) {
    struct Case {
        const char* what;
        std::function<void(SceneObject* pin, SceneObject* pick)> end;
        bool atOnce;  // told before the next step
        Events exits;
    };
    // Used where both objects survive and stay active. A deactivated or destroyed pick no longer
    // hears its own exit, so those rows expect the pin's alone.
    const Events both{"Pin-Pick", "Pick-Pin"};
    const Case cases[] = {
        {"moving apart", [](SceneObject*, SceneObject* k) { k->getComponent<UIRect>()->anchoredPosition.x = 300; },
         false, both},
        {"the trigger flag off", [](SceneObject* p, SceneObject*) { p->getComponent<BoxCollider2D>()->isTrigger = false; },
         false, both},
        {"the body out of the simulation",
         [](SceneObject*, SceneObject* k) { k->getComponent<Rigidbody2D>()->simulated = false; }, false, both},
        {"the collider disabled",
         [](SceneObject* p, SceneObject*) { p->getComponent<BoxCollider2D>()->setEnabled(false); }, true, both},
        {"the object deactivated: only the side still active hears it",
         [](SceneObject*, SceneObject* k) { k->setActive(false); }, true, Events{"Pin-Pick"}},
        {"the object destroyed at the end of the frame", [](SceneObject*, SceneObject* k) { engine().destroy(k); },
         false, Events{"Pin-Pick"}},
        {"the collider destroyed",
         [](SceneObject* p, SceneObject*) { engine().destroy(p->getComponent<BoxCollider2D>()); }, false, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().reset();
        Physics::resetSettings();
        installPhysics2D();
        events().clear();
        SceneObject* p = pin();
        SceneObject* k = pick(0);
        step();
        // Confirms that the contact began and drains its two enters, leaving only exits for the
        // checks below.
        ASSERT_EQ(take().size(), 2u);
        // May destroy the pick or the pin's collider, so neither pointer is used after this call.
        c.end(p, k);
        if (c.atOnce) {
            EXPECT_EQ(take(), c.exits);
        }
        step();
        if (!c.atOnce) {
            EXPECT_EQ(take(), c.exits);
        }
        // For rows told at once, the events of the step above have not been taken yet either, so a
        // late second exit there would also fail this check.
        step(2);
        EXPECT_TRUE(take().empty()) << "no second exit, no new enter";
    }
}

// The pick overlaps two pins within one step, and the hook for the first contact disables the
// second pin's collider before that contact is announced.
TEST_F(Physics2DTest, AHookSwitchingAColliderOffStopsItsPendingEnter) {
    SceneObject* p = pin();
    p->layer = kLayerTrigger;
    // A second pin made later, on a layer the first one ignores: its enter comes after the first's.
    SceneObject* late = rect("Late", {0, 0}, {40, 40});
    late->layer = kLayerWater;
    late->addComponent<Trigger2DLog>();
    // Both pins are triggers in the same place; without this they would also meet each other and
    // add events of their own.
    Physics::ignoreLayerCollision(kLayerTrigger, kLayerWater);
    auto* lateCollider = late->addComponent<BoxCollider2D>();
    lateCollider->isTrigger = true;
    pick(0);
    // Runs on enter only. Pin's contact is still standing when Late is switched back on, so the
    // hook does not fire again and disable it a second time.
    p->getComponent<Trigger2DLog>()->whenEntered = [&](Collider2D*) { lateCollider->setEnabled(false); };
    step();
    EXPECT_EQ(take(), (Events{"Pin+Pick", "Pick+Pin"}))
        << "Late's contact ended before it was told, so neither its enter nor an exit goes out for it";
    lateCollider->setEnabled(true);
    step();
    EXPECT_EQ(take(), (Events{"Late+Pick", "Pick+Late"})) << "back on, it meets the pick at the next step";
}

// Takes the same kind of pin and pick through JSON: parse, build the objects, hand the roots to
// the active scene, then activate them. The log is added in code afterwards, and to the pin alone,
// so one event is expected at the end.
TEST_F(Physics2DTest, SceneFilesBuildTriggerRectanglesAndBodies) {
    SceneError error;
    nlohmann::json doc;
    ASSERT_TRUE(parseSceneJson(R"({"objects": [
      {"name": "Pin", "components": [
         {"type": "UIRect", "fields": {"sizeDelta": [40, 40]}},
         {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [40, 60], "offset": [0, 5]}}]},
      {"name": "Pick", "components": [
         {"type": "UIRect", "fields": {"anchoredPosition": [-100, 0], "sizeDelta": [20, 20]}},
         {"type": "Rigidbody2D", "fields": {"velocity": [1000, 0]}},
         {"type": "BoxCollider2D"}]}]})",
                               "test.json", doc, error))
        << error.text();
    std::vector<SceneObject*> roots;
    ASSERT_TRUE(buildScene(doc, "test.json", roots, error)) << error.text();
    for (SceneObject* r : roots) engine().adoptRoot(r, engine().activeScene());
    engine().activateRoots(roots);
    SceneObject* pinObject = engine().find("Pin");
    ASSERT_NE(pinObject, nullptr);
    pinObject->addComponent<Trigger2DLog>();
    auto* shape = pinObject->getComponent<BoxCollider2D>();
    ASSERT_NE(shape, nullptr);
    ScreenRect r = shape->screenRect();
    EXPECT_NEAR(r.size().y, 60, 1e-3);
    EXPECT_NEAR(r.centre().y, 360 + 5, 1e-3);
    // The shape spans 335 to 395 vertically: 365 plus or minus 30. The rectangle alone would end
    // at 380, so a hit at 390 shows that size and offset from the file are in use.
    EXPECT_EQ(Physics2D::overlapPoint({640, 390}), std::vector<Collider2D*>{shape});
    step(4);  // the pick's right edge reaches -10 after four steps of 20 pixels: inside the pin
    EXPECT_EQ(take(), Events{"Pin+Pick"});
}

}  // namespace
}  // namespace vp
