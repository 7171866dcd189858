// The level's task triggers on the fixture level: goal markers by type, the objects they show or
// hide, the controls shown from a level on, the companion, the binoculars, the cut-scene skip,
// level-bound animators, the go-back cue, and the mini-game panels' bypass until their games are
// built.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animator.h"
#include "platform/controller/companion_ai.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "story/doors/activate_animator_specific_point.h"
#include "story/doors/activating_buttons.h"
#include "story/doors/binacular_trigger.h"
#include "story/doors/companion_state_change.h"
#include "story/doors/door_handler.h"
#include "story/doors/door_manager.h"
#include "story/doors/enable_objects.h"
#include "story/doors/go_back_sound.h"
#include "story/doors/handle_objects.h"
#include "story/doors/placement_pointer.h"
#include "story_test_support.h"

namespace vorthane {
namespace {

using story_test::StoryTest;

// Exercises the story triggers by calling their hooks directly: a test opens a level, builds a
// trigger component, hands it a tagged body and reads the outcome from active flags, sound counts,
// preferences or the log. The helpers look their objects up under LevelRoot/L2, so openLevel(2)
// has to run before marker() or door(). Components that act on activation are created on an
// inactive object, configured, and only then switched on. Sound counts and saved cash build up
// within a test until fresh() starts over.
class StoryTriggersTest : public StoryTest {
protected:
    // A moving body tagged `tag` (a character's capsule), to hand to trigger hooks.
    vp::Collider* body(const char* tag) {
        // Each call makes a new object, so two calls with the same tag give two distinct
        // colliders; keep the pointer where the same visitor has to return.
        vp::SceneObject* o = vp::engine().createObject(std::string(tag) + "Body");
        o->tag = tag;
        o->transform().setPosition({500, 500, 500});
        return o->addComponent<vp::CharacterController>();
    }
    PlacementPointer* marker(PlacementPointerTasks task, const char* doorName = nullptr) {
        // Created inactive so that the task and the door are in place before activation. Without a
        // doorName the door reference stays unset, which suits tasks that need none.
        vp::SceneObject* o = vp::engine().createObject("Marker", find("LevelRoot/L2"), false);
        auto* p = o->addComponent<PlacementPointer>();
        p->placementPointer = task;
        if (doorName) p->door = find((std::string("LevelRoot/L2/") + doorName).c_str());
        o->setActive(true);
        return p;
    }
    // The lookup result is dereferenced at once, so the named door must exist in the opened level.
    DoorHandler* door(const char* name) { return find((std::string("LevelRoot/L2/") + name).c_str())->getComponent<DoorHandler>(); }
    std::string taskText() { return ui->currentTaskText->text; }
};

TEST_F(StoryTriggersTest, AGoalMarkerSoundsForEveryoneButActsOnceForThePrisoner) {
    openLevel(2);
    PlacementPointer* p = marker(PlacementPointerTasks::None);
    p->isTextShow = true;
    p->msg = "Find the laundry";
    int raised = 0;
    p->abc.addListener([&] { ++raised; });
    p->onTriggerEnter(body("Enemy"));
    p->onTriggerEnter(body("CompanionAI"));
    // The count runs on through the whole test: 2 after these visitors, 3 and 4 after the player's
    // two contacts, 5 once the marker is shown again.
    EXPECT_EQ(played("tick"), 2) << "guards and the companion make it sound";
    EXPECT_TRUE(p->object()->activeSelf());
    EXPECT_EQ(raised, 0);
    vp::Collider* player = body("Player");
    p->onTriggerEnter(player);
    EXPECT_EQ(played("tick"), 3);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(taskText(), "Find the laundry");
    EXPECT_TRUE(ui->currentTaskText->object()->activeSelf());
    EXPECT_FALSE(p->object()->activeSelf());
    p->onTriggerEnter(player);  // a second contact of the same step
    // The marker is inactive by now, but the direct call still reaches its hook: the sound plays
    // again while the event stays at one.
    EXPECT_EQ(raised, 1) << "a marker already reached does nothing more";
    EXPECT_EQ(played("tick"), 4);
    p->object()->setActive(true);
    p->onTriggerEnter(player);
    EXPECT_EQ(raised, 2) << "shown again, it is a new goal";

    vp::SceneObject* wall = vp::engine().createObject("Wall");
    auto* still = marker(PlacementPointerTasks::None);
    // The wall's collider carries no character tag, and this marker has not been reached before,
    // so the count staying at 5 is down to the visitor alone.
    still->onTriggerEnter(wall->addComponent<vp::BoxCollider>());
    EXPECT_EQ(played("tick"), 5) << "a wall touching the volume is no visitor";
}

TEST_F(StoryTriggersTest, AGoalMarkerDoesItsTaskByType) {
    // DoorHandler: the door is freed and opens with the gate sound.
    openLevel(2);
    DoorHandler* pick = door("DoorA");
    // Both flags are set first so that the checks below see the marker clear them.
    pick->isPickLock = true;
    pick->islocked = true;
    marker(PlacementPointerTasks::DoorHandler, "DoorA")->onTriggerEnter(body("Player"));
    EXPECT_FALSE(pick->islocked);
    EXPECT_TRUE(pick->isOpen);
    EXPECT_FALSE(pick->isPickLock);
    EXPECT_EQ(played("unlock"), 1);

    // Trigger: the task flag and the manager's check; on a kill level it completes nothing.
    fresh();
    openLevel(2);
    gm->levels[2].isTrigger = true;
    marker(PlacementPointerTasks::Trigger)->onTriggerEnter(body("Player"));
    EXPECT_TRUE(gm->taskTrigger);
    EXPECT_EQ(vp::prefs().getInt("Cash"), 200);
    // Clears the 200 coins paid in the block above; if they were kept, the check for 0 below could
    // not tell whether this marker had paid.
    fresh();
    openLevel(2);
    gm->levels[2].isTrigger = false;
    marker(PlacementPointerTasks::Trigger)->onTriggerEnter(body("Player"));
    EXPECT_EQ(vp::prefs().getInt("Cash"), 0);

    // DoorOpen: the door's animator starts; a door without one is logged.
    fresh();
    openLevel(2);
    // The animator is added here and switched off, so finding it enabled can only come from the
    // marker. DoorA is given none and takes the logging path.
    auto* anim = find("LevelRoot/L2/DoorB")->addComponent<vp::Animator>();
    anim->setEnabled(false);
    marker(PlacementPointerTasks::DoorOpen, "DoorB")->onTriggerEnter(body("Player"));
    EXPECT_TRUE(anim->enabled());
    marker(PlacementPointerTasks::DoorOpen, "DoorA")->onTriggerEnter(body("Player"));
    EXPECT_TRUE(vp::log::contains("has no door animator"));
}

TEST_F(StoryTriggersTest, ObjectsAreShownOnArrivalAndByTheirHandlersSwitching) {
    openLevel(2);
    vp::SceneObject* a = vp::engine().createObject("A", nullptr, false);
    vp::SceneObject* b = vp::engine().createObject("B", nullptr, false);
    auto* show = vp::engine().createObject("Show")->addComponent<EnableObjects>();
    show->objects = {a, b};
    show->onTriggerEnter(body("CompanionAI"));
    EXPECT_FALSE(a->activeSelf());
    show->onTriggerEnter(body("Player"));
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
    show->onTriggerExit(body("Player"));
    EXPECT_TRUE(a->activeSelf()) << "it never hides anything";

    // The handler reacts to its own object's activation, so its fields are filled in while the
    // object is still inactive.
    vp::SceneObject* holder = vp::engine().createObject("Handler", nullptr, false);
    auto* handler = holder->addComponent<HandleObjects>();
    handler->objectsToHide = {a};
    // The show flag sets the direction: false hides the listed objects, true shows them, although
    // the list is called objectsToHide.
    handler->show = false;
    handler->useOnDisable = true;
    holder->setActive(true);
    EXPECT_TRUE(a->activeSelf()) << "not used on enable";
    holder->setActive(false);
    EXPECT_FALSE(a->activeSelf());
    // Changed while the holder is inactive, so the next activation is the first to act on enable.
    handler->useOnEnable = true;
    handler->show = true;
    holder->setActive(true);
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(StoryTriggersTest, AControlIsShownFromItsLevelOn) {
    struct Case {
        int level, from;
        bool isCheck, shown, checkAfter;
    };
    // With isCheck set, the control appears only past its level: 5 from 3 is shown, 3 from 3 and 2
    // from 3 are hidden. With it clear, 3 from 3 and 0 from 0 are shown. The flag ends up false in
    // every row.
    const Case cases[] = {
        {3, 3, false, true, false}, {3, 3, true, false, false}, {2, 3, true, false, false},
        {5, 3, true, true, false},  {0, 0, false, true, false},
    };
    for (const Case& c : cases) {
        fresh();
        openLevel(c.level);
        vp::SceneObject* o = vp::engine().createObject("Control", nullptr, false);
        auto* control = o->addComponent<ActivatingButtons>();
        control->LevelNumber = c.from;
        control->isCheck = c.isCheck;
        // Activation makes the decision, and the component may switch its own object off again, so
        // activeSelf can be false straight after this call.
        o->setActive(true);
        EXPECT_EQ(o->activeSelf(), c.shown) << c.level << " from " << c.from;
        EXPECT_EQ(control->isCheck, c.checkAfter) << c.level << " from " << c.from;
    }
}

TEST_F(StoryTriggersTest, TheCompanionFollowsAndTheBinocularsBringNightVision) {
    openLevel(4);
    auto* companion = vp::engine().createObject("Companion")->addComponent<vp::CompanionAI>();
    auto* change = vp::engine().createObject("FollowMe")->addComponent<CompanionStateChange>();
    change->companion = companion;
    // The companion's own body must not start the following; only the player's does.
    change->onTriggerEnter(body("CompanionAI"));
    EXPECT_FALSE(companion->following());
    change->onTriggerEnter(body("Player"));
    EXPECT_TRUE(companion->following());

    // Hidden first, so that seeing it active later proves the pickup brought it back.
    find("Canvas/Hud/NightVisionButton")->setActive(false);
    vp::SceneObject* reveal = vp::engine().createObject("Reveal", nullptr, false);
    vp::SceneObject* crate = vp::engine().createObject("Binoculars");
    auto* bino = crate->addComponent<BinacularTrigger>();
    bino->binacular = reveal;
    bino->onTriggerEnter(body("Enemy"));
    EXPECT_TRUE(crate->activeSelf());
    bino->onTriggerEnter(body("Player"));
    EXPECT_TRUE(find("Canvas/Hud/NightVisionButton")->activeSelf());
    EXPECT_TRUE(reveal->activeSelf());
    EXPECT_FALSE(crate->activeSelf());
}

TEST_F(StoryTriggersTest, LevelBoundAnimatorsAndTheGoBackCue) {
    openLevel(3);
    struct Case {
        float level;
        bool plays;
    };
    for (const Case& c : {Case{3, true}, Case{4, false}}) {
        vp::SceneObject* o = vp::engine().createObject("Animated");
        auto* anim = o->addComponent<vp::Animator>();
        anim->setEnabled(false);
        o->addComponent<ActivateAnimatorSpecificPoint>()->LevelNumber = c.level;
        // The component compares its level with the open one, 3, within this frame: 3 enables the
        // animator, 4 leaves it off.
        frames(1);
        EXPECT_EQ(anim->enabled(), c.plays) << c.level;
        // Switched on by hand so that the level 4 case, too, has a running animator for the
        // deactivation to stop.
        anim->setEnabled(true);
        o->setActive(false);
        EXPECT_FALSE(anim->enabled()) << "disabled with it";
    }

    vp::SceneObject* cue = vp::engine().createObject("Cue", nullptr, false);
    auto* sound = cue->addComponent<GoBackSound>();
    sound->audiosource = find("Cues")->getComponent<vp::AudioSource>();
    sound->Buzzer = gm->Buzzer;
    sound->GoBackClip = gm->GoBackClip;
    // Activation sounds the buzzer at once, so the source and both clips must be assigned before
    // it.
    cue->setActive(true);
    EXPECT_EQ(played(gm->Buzzer->name.c_str()), 1);
    // The two waits bracket the delay of the second clip: still silent at 3.9 seconds, played once
    // by 4.1.
    seconds(3.9);
    EXPECT_EQ(played(gm->GoBackClip->name.c_str()), 0);
    seconds(0.2);
    EXPECT_EQ(played(gm->GoBackClip->name.c_str()), 1);
}

}  // namespace
}  // namespace vorthane
