// Sliding doors, the door manager, the completion trigger and DisableAfterTime: who opens a
// door and when it shuts, the lock pick's button, and the Door template in a small yard where a
// walker opens it and a shut door stops him.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "story/doors/door_handler.h"
#include "story/doors/door_manager.h"
#include "story/doors/level_complete_trigger.h"
#include "story_test_support.h"
#include "ui/disable_after_time.h"

namespace vorthane {
namespace {

using story_test::StoryTest;

// Most tests here call the trigger hooks by hand instead of moving bodies through physics: body()
// makes a tagged collider, door() finds a handler, and the test passes one to the other. They read
// y() as well as isOpen because the flag changes at once while the panel follows over the next
// seconds.
class StoryDoorsTest : public StoryTest {
protected:
    // A collider of a body tagged `tag`, to hand to trigger hooks.
    vp::Collider* body(const char* tag) {
        // The object's name gets the suffix "Body", so a lookup of plain "Player" does not hit it.
        // Each call makes a new object, so two calls with one tag stand for two separate entries.
        vp::SceneObject* o = vp::engine().createObject(std::string(tag) + "Body");
        o->tag = tag;
        o->transform().setPosition({500, 500, 500});  // away from every volume
        return o->addComponent<vp::SphereCollider>();
    }
    DoorHandler* door(const char* name) {
        // The joined string is a temporary, which lives until the end of the full expression, so
        // its c_str() stays valid for the whole of find.
        return find((std::string("LevelRoot/L2/") + name).c_str())->getComponent<DoorHandler>();
    }
    // Local height: about 0 when shut and about 100 when fully open.
    static float y(DoorHandler* d) { return d->object()->transform().localPosition().y; }
};

TEST_F(StoryDoorsTest, OnTheFirstLevelDoorsIgnoreThePlayer) {
    openLevel(0);
    DoorHandler* d = find("LevelRoot/L2/DoorB")->getComponent<DoorHandler>();
    DoorHandler* pick = find("LevelRoot/L2/DoorA")->getComponent<DoorHandler>();
    vp::Collider* player = body("Player");
    // The same tag opens DoorB on level 2 in the next test, so the level number alone must cause
    // the refusal here.
    d->onTriggerEnter(player);
    pick->onTriggerEnter(player);
    EXPECT_FALSE(d->isOpen);
    EXPECT_FALSE(find("Canvas/Hud/DoorButton")->activeSelf());
    EXPECT_EQ(DoorManager::Instance->activeDoor.get(), nullptr);
    EXPECT_EQ(played("unlock"), 0);
}

TEST_F(StoryDoorsTest, ADoorOpensForThePlayerOnlyAndShutsTwoSecondsLaterUnlessItRemainsOpen) {
    openLevel(2);
    DoorHandler* d = door("DoorB");
    d->onTriggerEnter(body("Enemy"));
    EXPECT_FALSE(d->isOpen);
    d->onTriggerEnter(body("Player"));
    EXPECT_TRUE(d->isOpen);
    EXPECT_EQ(played("unlock"), 1);
    EXPECT_EQ(DoorManager::Instance->activeDoor.get(), d);
    seconds(1.0);
    // Between 50 and 100 after one second: the panel slides and is still on its way, it does not
    // jump.
    EXPECT_GT(y(d), 50);
    EXPECT_LT(y(d), 100);
    // 1.0 + 0.95 = 1.95 s is just short of the 2 s close; the 0.1 s below takes it to 2.05 s.
    seconds(0.95);
    EXPECT_TRUE(d->isOpen);
    seconds(0.1);
    EXPECT_FALSE(d->isOpen) << "shut 2 s after entry, whether or not the player is still inside";
    const float top = y(d);
    seconds(1);
    EXPECT_LT(y(d), top);
    d->onTriggerEnter(body("Player"));
    EXPECT_TRUE(d->isOpen) << "entering again reopens it";

    d->remainOpen = true;
    d->isOpen = false;
    // The entry above left a close pending. Dropping it means the 3 s wait below tests only the
    // entry made with remainOpen set.
    d->cancelInvoke();
    d->onTriggerEnter(body("Player"));
    seconds(3);
    EXPECT_TRUE(d->isOpen);
    EXPECT_NEAR(y(d), 100, 10);
    // The slide must change y alone.
    EXPECT_FLOAT_EQ(d->object()->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(d->object()->transform().localPosition().z, 0);
}

TEST_F(StoryDoorsTest, ADoorEnteredAgainShutsTwoSecondsAfterTheLatestEntry) {
    openLevel(2);
    DoorHandler* d = door("DoorB");
    d->onTriggerEnter(body("Player"));
    // Entries at 0 s and 1.5 s: the first close would fall due at 2.0 s, the second at 3.5 s. The
    // checks come at 2.5 s, between the two, and at 3.6 s, after both.
    seconds(1.5);
    d->onTriggerEnter(body("Player"));
    seconds(1.0);
    EXPECT_TRUE(d->isOpen) << "the first entry's close no longer applies";
    seconds(1.1);
    EXPECT_FALSE(d->isOpen);
}

TEST_F(StoryDoorsTest, ALockedDoorPlaysTheGateButStaysShutAndSlidesShutWhenLockedOpen) {
    openLevel(2);
    DoorHandler* d = door("DoorB");
    // Without this the 2 s close would shut the door too, and the lock's own effect could not be
    // told apart.
    d->remainOpen = true;
    d->onTriggerEnter(body("Player"));
    seconds(2);
    ASSERT_GT(y(d), 60);
    d->setLockBool(true);
    seconds(4);
    EXPECT_FALSE(d->isOpen);
    EXPECT_LT(y(d), 5) << "a door locked while open slides shut";
    d->onTriggerEnter(body("Player"));
    // One for the entry that opened the door and one for this entry on the locked door: the sound
    // does not depend on the door opening.
    EXPECT_EQ(played("unlock"), 2);
    seconds(1);
    EXPECT_FALSE(d->isOpen);
    EXPECT_LT(y(d), 5);
}

TEST_F(StoryDoorsTest, ALockPickDoorOffersTheDoorButtonAndTheManagerOpensTheLastDoorEntered) {
    openLevel(2);
    DoorHandler* pick = door("DoorA");
    vp::Collider* player = body("Player");
    pick->onTriggerEnter(player);
    EXPECT_FALSE(pick->isOpen);
    EXPECT_EQ(played("unlock"), 0);
    EXPECT_TRUE(find("Canvas/Hud/DoorButton")->activeSelf());
    pick->onTriggerExit(player);
    EXPECT_FALSE(find("Canvas/Hud/DoorButton")->activeSelf());
    EXPECT_EQ(DoorManager::Instance->activeDoor.get(), pick) << "kept after leaving";
    // Both flags are set to the opposite of what openDoor must leave, so the checks below cannot
    // pass on leftover values.
    pick->islocked = true;
    pick->remainOpen = false;
    DoorManager::Instance->openDoor();
    EXPECT_TRUE(pick->isOpen);
    EXPECT_TRUE(pick->remainOpen);
    EXPECT_FALSE(pick->islocked);
    // Longer than the 2 s close, which shows that remainOpen took effect.
    seconds(3);
    EXPECT_TRUE(pick->isOpen);
}

TEST_F(StoryDoorsTest, TheCompletionTriggerActsOnceForThePlayer) {
    openLevel(2);
    gm->levels[2].isTrigger = true;
    vp::SceneObject* t = vp::engine().createObject("Finish", find("LevelRoot/L2"));
    auto* trigger = t->addComponent<LevelCompleteTrigger>();
    // Another tag must leave the trigger active, so that the player can still use it afterwards.
    trigger->onTriggerEnter(body("CompanionAI"));
    EXPECT_TRUE(t->activeSelf());
    EXPECT_FALSE(gm->taskTrigger);
    trigger->onTriggerEnter(body("Player"));
    EXPECT_TRUE(gm->taskTrigger);
    // The trigger switches its own object off, and that is what keeps it from acting twice.
    EXPECT_FALSE(t->activeSelf());
    EXPECT_EQ(vp::prefs().getInt("Cash"), 200);
}

TEST_F(StoryDoorsTest, ACompletionTriggerOnAKillLevelDoesNotComplete) {
    openLevel(2);
    gm->levels[2].isTrigger = false;
    vp::SceneObject* t = vp::engine().createObject("Finish", find("LevelRoot/L2"));
    t->addComponent<LevelCompleteTrigger>()->onTriggerEnter(body("Player"));
    EXPECT_EQ(vp::prefs().getInt("Cash"), 0);
}

TEST_F(StoryDoorsTest, DisableAfterTimeHidesItsObjectThenTheOtherOrChecksTheLevel) {
    openLevel(3);
    vp::SceneObject* other = vp::engine().createObject("Other");
    // Created inactive so that the timer and the other object are set before setActive(true)
    // brings the behaviour to life.
    vp::SceneObject* a = vp::engine().createObject("TimedA", nullptr, false);
    auto* withOther = a->addComponent<DisableAfterTime>();
    withOther->disableTimer = 1;
    withOther->OtherObjectToDisable = other;
    a->setActive(true);
    vp::SceneObject* b = vp::engine().createObject("TimedB", nullptr, false);
    b->addComponent<DisableAfterTime>()->disableTimer = 2;
    b->setActive(true);
    // Checks at 0.9 s and 1.1 s bracket TimedA's 1 s; the one at 2.1 s follows TimedB's 2 s.
    seconds(0.9);
    EXPECT_TRUE(a->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(vp::prefs().getInt("Cash"), 0) << "with another object to hide, no task check";
    seconds(1);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(vp::prefs().getInt("Cash"), 200) << "the level's condition held: the time-out completes it";

    find("Arrows")->setActive(true);
    // A plain member call, which works although TimedA is inactive by now.
    withOther->Level_4_Arrows_off();
    EXPECT_FALSE(find("Arrows")->activeSelf());
}

// The Door template in the yard: a walker heading through the doorway at 2 m/s.
class DoorYardTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        vp::installPhysics();
        // Set before the scene loads, and not 0, since doors ignore the player on the first level.
        LevelSelection::levelNumber = 2;
        withSound();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use walker
        // and handler without null checks.
        ASSERT_TRUE(vp::scenes().loadNow(6));
        walker = find("Walker")->getComponent<vp::CharacterController>();
        handler = find("Door")->getComponentInChildren<DoorHandler>();
        ASSERT_TRUE(walker && handler);
    }
    // Walks towards +z for `s` seconds (with gravity's small downward push).
    void walk(double s) {
        // At 0.02 s a step this is about 50 steps a second, each 0.04 m forward; the cast drops a
        // partial step.
        for (int i = 0; i < static_cast<int>(s / story_test::kDt); ++i) {
            walker->move({0, -0.05f, 2.0f * static_cast<float>(story_test::kDt)});
            frames(1);
        }
    }
    float walkerZ() const { return walker->object()->transform().position().z; }
    void TearDown() override {
        // Undoes installPhysics before the base class tears down the rest.
        vp::engine().removeSystem("physics");
        StoryTest::TearDown();
    }
    // Both point into the loaded scene and are not owned here.
    vp::CharacterController* walker = nullptr;
    DoorHandler* handler = nullptr;
};

TEST_F(DoorYardTest, WalkingIntoTheZoneOpensTheDoorAndTheWalkerGetsThrough) {
    frames(2);
    EXPECT_FALSE(handler->isOpen);
    // The zone is reached after about 1.25 s of walking, so a 2 s close would start near 3.25 s
    // and spoil the height check made at 4.5 s.
    handler->remainOpen = true;
    walk(1.0);  // from z -4 to -2: the zone starts 1.5 m before the door
    EXPECT_FALSE(handler->isOpen);
    walk(0.5);
    EXPECT_TRUE(handler->isOpen);
    EXPECT_EQ(played("unlock"), 1);
    walk(3);
    // Unhindered, 4.5 s at 2 m/s would lead from z -4 to about 5; the limit of 2 leaves room for a
    // delay at the rising door.
    EXPECT_GT(walkerZ(), 2.0f) << "through the doorway";
    EXPECT_NEAR(handler->object()->transform().position().y, 3.0f, 0.6f) << "local y 100 is a 3 m rise";
}

TEST_F(DoorYardTest, AShutDoorStopsTheWalker) {
    handler->islocked = true;
    walk(4);
    // Without this check, a walker that never got as far as the door would pass as well.
    EXPECT_TRUE(handler == DoorManager::Instance->activeDoor.get()) << "the zone was entered";
    EXPECT_FALSE(handler->isOpen);
    // Four seconds would carry a free walker to about z 4. Ending between -1 and -0.3 means he
    // reached the door and was held on the near side.
    EXPECT_LT(walkerZ(), -0.3f);
    EXPECT_GT(walkerZ(), -1.0f);
}

}  // namespace
}  // namespace vorthane
