// Security on the fixture level: the camera's sweep and its sight of the prisoner or companion,
// the alarm and its end, the bribe, the beams, the alarm listener, the wire-board pointer, the
// spike trap and the warnings.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "shell/events_handler.h"
#include "shell/sound_manager.h"
#include "story/doors/door_handler.h"
#include "story/minigames/wire_board.h"
#include "story/security/bribe_script.h"
#include "story/security/camera_handler.h"
#include "story/security/camera_manager.h"
#include "story/security/camera_off_detection_pointer.h"
#include "story/security/destroy_on_enemy.h"
#include "story/security/handle_alarm.h"
#include "story/security/laser_beam.h"
#include "story/security/spike_handler.h"
#include "story/security/spike_trigger.h"
#include "story/security/warn_player.h"
#include "story/security/warning_trigger_script.h"
#include "story_test_support.h"

namespace vorthane {
namespace {

using story_test::StoryTest;

// Builds cameras, beams, traps and warnings on level 2 of the fixture and feeds them contacts by
// calling onTriggerEnter directly with a tagged collider. Most tests call openGuarded() first,
// then camera() or their own objects, then body() for whoever walks in. A sighting runs through
// shared state: the static CameraHandler::isDetect, the alarm overlay, the police object, the door
// locks and the delayed bribe offer. The bribe, the watched video or Level_4_DoorsUnlocked() take
// that state back. The helpers alarmOn(), policeOut() and doorLocked() read it from the scene by
// path, so they need level 2 to be open.
class StorySecurityTest : public StoryTest {
protected:
    // clean() does not reset this static, so it is cleared here and cannot carry over into the
    // next test. fresh() calls TearDown() virtually and so passes through here too.
    void TearDown() override {
        WarnPlayer::AlertTextObj = nullptr;
        StoryTest::TearDown();
    }
    // Level 2 of the fixture (doors, police) with the HUD's bribe offer and warning, a camera
    // manager and a bribe.
    void openGuarded() {
        // Has to come first: it loads the scene the paths below are looked up in and sets ui.
        openLevel(2);
        vp::SceneObject* hud = find("Canvas/Hud");
        // The HUD pieces start switched off, so a test that finds one active knows that the code
        // under test, or the test itself, switched it on.
        ui->BribeButton = vp::engine().createObject("BribeButton", hud, false);
        ui->BribeDialogue = vp::engine().createObject("BribeDialogue", hud, false);
        ui->WarningText = vp::engine().createObject("Warning", hud, false);
        vp::SceneObject* desk = vp::engine().createObject("Desk", find("LevelRoot/L2"));
        desk->addComponent<CameraManager>();
        bribe = desk->addComponent<bribeScript>();
        bribe->Audiosource = find("Cues")->getComponent<vp::AudioSource>();
        // The pay sound borrows the lock clip, which is why the bribe test counts plays of "lock".
        bribe->CashDeducted = SoundManager::Instance->lockClip;
        vp::SceneObject* message = vp::engine().createObject("Message", desk);
        bribe->Message = message->addComponent<vp::Text>();
        bribe->Message->setText("Pay 50");
        frames(1);
    }
    // A sweeping camera under level 2: the head turns from yaw -40 to yaw 40.
    CameraHandler* camera(const char* name) {
        vp::SceneObject* mount = vp::engine().createObject(name, find("LevelRoot/L2"));
        vp::SceneObject* a = vp::engine().createObject("Pos1", mount);
        a->transform().setLocalRotation(vp::eulerToQuat({0, -40, 0}));
        vp::SceneObject* b = vp::engine().createObject("Pos2", mount);
        b->transform().setLocalRotation(vp::eulerToQuat({0, 40, 0}));
        vp::SceneObject* head = vp::engine().createObject("Head", mount);
        // The eye is created inactive and switched on only after its fields are set, so the
        // handler does not become active without its head, ends and curve.
        vp::SceneObject* eye = vp::engine().createObject("Eye", head, false);
        auto* cam = eye->addComponent<CameraHandler>();
        cam->rotateObject = head;
        cam->pos1 = a;
        cam->pos2 = b;
        // A straight curve makes the blend equal to the timer: timer 0.25 gives a blend of 0.25.
        cam->badBehaviour = vp::Curve::linear(0, 0, 1, 1);
        // The timer gains 0.5 a second, 0.01 a frame, so one sweep from end to end takes about 2
        // s.
        cam->speed = 0.5f;
        eye->setActive(true);
        return cam;
    }
    vp::Collider* body(const char* tag) {
        vp::SceneObject* o = vp::engine().createObject(std::string(tag) + "Body");
        o->tag = tag;
        // Parked far from the traps and cameras the tests place, so that contacts come from the
        // direct calls and not from the physics.
        o->transform().setPosition({500, 500, 500});
        return o->addComponent<vp::SphereCollider>();
    }
    bool alarmOn() { return find("Canvas/Hud/Alarm")->activeSelf(); }
    bool policeOut() { return find("LevelRoot/L2/Police")->activeSelf(); }
    bool doorLocked(const char* name) {
        return find((std::string("LevelRoot/L2/") + name).c_str())->getComponent<DoorHandler>()->islocked;
    }
    static float yaw(const vp::SceneObject* o) {
        // The Euler angle comes back in 0 to 360, so a yaw of -40 reads 320 and is folded back:
        // 320 - 360 = -40.
        float y = vp::quatToEuler(o->transform().localRotation()).y;
        return y > 180 ? y - 360 : y;
    }

    bribeScript* bribe = nullptr;
};

TEST_F(StorySecurityTest, TheSweepBlendsTheEndsByItsCurveAndTurnsAtEachEnd) {
    openGuarded();
    CameraHandler* cam = camera("Cam");
    vp::SceneObject* head = cam->rotateObject.get();
    frames(1);
    EXPECT_TRUE(cam->headingToPos2()) << "the first frame turns the sweep towards pos2";
    EXPECT_NEAR(yaw(head), -40, 0.5);
    seconds(1.0);  // timer about 0.5: halfway, facing straight on
    EXPECT_NEAR(cam->timer, 0.5, 0.03);
    EXPECT_NEAR(yaw(head), 0, 2.0);
    // About 53 more frames at 0.01 each take the timer from 0.5 past 1, just enough to turn the
    // sweep while the head is still close to yaw 40.
    seconds(1.05);
    EXPECT_FALSE(cam->headingToPos2()) << "past 1 it heads back";
    EXPECT_NEAR(yaw(head), 40, 1.0);
    seconds(1.0);
    EXPECT_NEAR(yaw(head), 0, 3.0);

    // A curve beyond 0..1 is held to the ends; the blend is a straight (normalised) mix.
    cam->badBehaviour = vp::Curve::constant(3.0f);
    frames(1);
    EXPECT_NEAR(yaw(head), 40, 0.5);
    const vp::Quat a = vp::eulerToQuat({0, -40, 0}), b = vp::eulerToQuat({0, 40, 0});
    // A quarter of the way from -40 to 40 is -40 + 0.25 * 80 = -20, which reads as 340 in the 0 to
    // 360 range.
    const vp::Quat mid = nlerpRotation(a, b, 0.25f);
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5);
    EXPECT_LT(std::abs(vp::quatToEuler(mid).y - 340.0f), 1.0f) << "a quarter of the way is close to yaw -20 on this short arc";
}

TEST_F(StorySecurityTest, TwoCamerasSeeingThePrisonerInOneFrameRaiseOneAlarm) {
    openGuarded();
    CameraHandler* first = camera("CamA");
    CameraHandler* second = camera("CamB");
    frames(1);
    int raised = 0;
    // Counts only raises that switch the alarm on; the level number is ignored.
    auto token = EventsHandler::alarmActivate.add([&](int, bool on) { raised += on ? 1 : 0; });
    vp::Collider* player = body("Player");
    first->onTriggerEnter(player);
    // No frame runs between the two calls, so both cameras are still active and only the shared
    // isDetect can tell the second that the alarm is already up.
    second->onTriggerEnter(player);
    // The event is static and the lambda holds a reference to the local counter, so it must be
    // removed before the test ends.
    EventsHandler::alarmActivate.remove(token);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(played("alarm_"), 2) << "the overlay's alarm and the camera's own, once";
    EXPECT_TRUE(alarmOn());
    EXPECT_TRUE(policeOut());
    EXPECT_TRUE(doorLocked("DoorA") && doorLocked("DoorB"));
    EXPECT_TRUE(CameraHandler::isDetect);
    // The offer is a delayed call on whichever camera raised the alarm; the sum shows that just
    // one is pending, without fixing which camera holds it.
    EXPECT_EQ(first->invokeCount("BribeBtnDelay") + second->invokeCount("BribeBtnDelay"), 1);

    frames(1);
    EXPECT_FALSE(first->object()->activeSelf()) << "every camera switches itself off";
    EXPECT_FALSE(second->object()->activeSelf());
    // With the frame above this makes about 2.22 s, still short of 2.3; the 0.15 s that follows
    // carries it past.
    seconds(2.2);
    EXPECT_FALSE(ui->BribeButton->activeSelf());
    seconds(0.15);
    EXPECT_TRUE(ui->BribeButton->activeSelf()) << "the bribe is offered 2.3 s after the alarm";
}

TEST_F(StorySecurityTest, TheCompanionAloneIsSeenButAGuardIsNot) {
    struct Case {
        const char* tag;
        bool seen;
    };
    for (const Case& c : {Case{"CompanionAI", true}, Case{"Enemy", false}, Case{"Untagged", false}}) {
        fresh();
        openGuarded();
        CameraHandler* cam = camera("Cam");
        frames(1);
        cam->onTriggerEnter(body(c.tag));
        EXPECT_EQ(alarmOn(), c.seen) << c.tag;
        EXPECT_EQ(CameraHandler::isDetect, c.seen) << c.tag;
    }
}

TEST_F(StorySecurityTest, EndingTheAlarmBeforeTheOfferCameUpOffersNoBribe) {
    openGuarded();
    CameraHandler* cam = camera("Cam");
    frames(1);
    cam->onTriggerEnter(body("Player"));
    // One second is before the offer is due, so the delayed call is still pending when the alarm
    // is ended.
    seconds(1);
    bribe->Level_4_DoorsUnlocked();
    EXPECT_FALSE(alarmOn());
    EXPECT_FALSE(policeOut());
    EXPECT_FALSE(doorLocked("DoorA"));
    EXPECT_FALSE(CameraHandler::isDetect);
    // Three seconds in all since the sighting, well past 2.3, so an offer that had not been
    // cancelled would have shown by now.
    seconds(2);
    EXPECT_FALSE(ui->BribeButton->activeSelf());
    EXPECT_FALSE(cam->object()->activeSelf()) << "the cameras stay off for the rest of the scene";
}

TEST_F(StorySecurityTest, TheBribePaysFiftyOrSaysWhyItCannot) {
    struct Case {
        int cash;
        bool calledOff;
        int cashAfter;
    };
    // 50 is the exact price and leaves 0, 120 leaves 70, and 49 is one short, so nothing is taken.
    for (const Case& c : {Case{50, true, 0}, Case{120, true, 70}, Case{49, false, 49}, Case{0, false, 0}}) {
        fresh();
        // The level opens with 500 and the amount changes afterwards, so a payment worked out from
        // the cash at level start would give the wrong result, such as 450 in the first case.
        vp::prefs().setInt("Cash", 500);
        openGuarded();
        vp::prefs().setInt("Cash", c.cash);  // spent in the shop since the level started
        CameraHandler* cam = camera("Cam");
        frames(1);
        cam->onTriggerEnter(body("Player"));
        // Past the 2.3 s delay, so the offer button is up; the refused cases expect to find it
        // still there.
        seconds(2.4);
        ui->BribeDialogue->setActive(true);
        // Time stands still while the dialogue is open. A paid bribe sets it running again at 1, a
        // refusal leaves it at 0.
        vp::engine().setTimeScale(0);
        bribe->BribeFun();
        EXPECT_EQ(vp::prefs().getInt("Cash"), c.cashAfter) << c.cash;
        EXPECT_EQ(bribe->CurrentCash, c.cashAfter) << c.cash;
        EXPECT_EQ(alarmOn(), !c.calledOff) << c.cash;
        EXPECT_EQ(policeOut(), !c.calledOff) << c.cash;
        EXPECT_EQ(doorLocked("DoorB"), !c.calledOff) << c.cash;
        EXPECT_EQ(ui->BribeDialogue->activeSelf(), !c.calledOff) << c.cash;
        EXPECT_EQ(ui->BribeButton->activeSelf(), !c.calledOff) << c.cash;
        EXPECT_EQ(vp::engine().time().timeScale, c.calledOff ? 1.0f : 0.0f) << c.cash;
        EXPECT_EQ(played("lock"), 1) << "the pay sound plays in every case";
        if (c.calledOff) EXPECT_EQ(bribe->Message->text, "Pay 50");
        else EXPECT_NE(bribe->Message->text.find("Not enough cash"), std::string::npos) << c.cash;
    }
}

TEST_F(StorySecurityTest, AWatchedVideoCallsTheAlarmOffAndKeepsTheCash) {
    openGuarded();
    // 20 is less than the price of 50, so the alarm can end here only because the reward does not
    // go through the payment.
    vp::prefs().setInt("Cash", 20);
    CameraHandler* cam = camera("Cam");
    frames(1);
    cam->onTriggerEnter(body("Player"));
    ui->BribeDialogue->setActive(true);
    bribe->GiveReward();
    EXPECT_FALSE(alarmOn());
    EXPECT_FALSE(policeOut());
    EXPECT_FALSE(ui->BribeDialogue->activeSelf());
    EXPECT_TRUE(PluginsInitialization::isRewarded);
    EXPECT_EQ(vp::prefs().getInt("Cash"), 20);
}

TEST_F(StorySecurityTest, ABeamRaisesTheAlarmOnEveryContactWithoutABribe) {
    openGuarded();
    vp::SceneObject* holder = vp::engine().createObject("Holder", find("LevelRoot/L2"));
    vp::engine().createObject("Beam", holder);
    // Must be created after "Beam": the contact switches off the holder's last child, and the
    // order of creation decides which one that is.
    vp::SceneObject* armed = vp::engine().createObject("Armed", holder);
    auto* beam = holder->addComponent<LaserBeam>();
    CameraHandler::isDetect = true;  // the cameras are long off: the beam does not care
    beam->onTriggerEnter(body("CompanionAI"));
    EXPECT_FALSE(alarmOn()) << "only the prisoner trips a beam";
    beam->onTriggerEnter(body("Player"));
    EXPECT_TRUE(alarmOn());
    EXPECT_TRUE(policeOut());
    EXPECT_TRUE(doorLocked("DoorA"));
    EXPECT_FALSE(armed->activeSelf()) << "its last child goes out";
    EXPECT_TRUE(find("LevelRoot/L2/Holder/Beam")->activeSelf());
    // Ends only the overlay, so that the next contact has something to switch on again.
    ui->activatingAlarmImageEffect(false);
    beam->onTriggerEnter(body("Player"));
    EXPECT_TRUE(alarmOn()) << "and again on the next contact";
    // Two contacts give two plays, one each; a camera's single alarm plays two, as it adds a sound
    // of its own.
    EXPECT_EQ(played("alarm_"), 2);
    // Longer than the 2.3 s after which a camera's alarm would offer the bribe.
    seconds(3);
    EXPECT_FALSE(ui->BribeButton->activeSelf());
}

TEST_F(StorySecurityTest, TheAlarmListenerHidesALevelsItemsWhileItSoundsAndForgetsItsOldScene) {
    openGuarded();
    vp::SceneObject* lamp = vp::engine().createObject("Lamp", find("LevelRoot/L2"));
    vp::SceneObject* other = vp::engine().createObject("OtherLamp", find("LevelRoot/L2"));
    auto* listener = find("LevelRoot")->addComponent<HandleAlarm>();
    // The index is the level number: entry 2 belongs to the open level and entry 3 to another.
    // Four entries also leave level 7, raised below, out of range, which must change nothing.
    listener->levelItems.resize(4);
    listener->levelItems[2].items = {lamp};
    listener->levelItems[3].items = {other};
    ui->activatingAlarmImageEffect(true);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_TRUE(other->activeSelf()) << "another level's items stay";
    ui->activatingAlarmImageEffect(false);
    EXPECT_TRUE(lamp->activeSelf());
    EventsHandler::alarmActivate.raise(7, true);  // a level without an entry
    EXPECT_TRUE(lamp->activeSelf() && other->activeSelf());
    listener->setEnabled(false);
    ui->activatingAlarmImageEffect(true);
    EXPECT_TRUE(lamp->activeSelf()) << "a switched-off listener is no longer called";
    listener->setEnabled(true);
    // Enabling an enabled listener must not leave a second registration behind; the hasListeners()
    // check after the reload would find one.
    listener->setEnabled(true);
    ui->activatingAlarmImageEffect(false);
    EXPECT_TRUE(lamp->activeSelf());

    // The scene is loaded again: the old listener is gone, and nothing calls it.
    ASSERT_TRUE(vp::scenes().loadNow(5));
    frames(1);
    EXPECT_FALSE(EventsHandler::alarmActivate.hasListeners());
    // Raising an event without listeners must do nothing.
    EventsHandler::alarmActivate.raise(2, true);
}

TEST_F(StorySecurityTest, TheWireBoardPointerOpensTheBoardForItsCameraOnce) {
    openGuarded();
    CameraHandler* cam = camera("Cam");
    // Switched on beforehand, so that finding it off later shows that opening the board did it.
    gm->enableNightVision(true);
    vp::SceneObject* spot = vp::engine().createObject("BoardSpot", find("LevelRoot/L2"));
    auto* pointer = spot->addComponent<CameraOffDetectionPointer>();
    pointer->camHandler = cam;
    // Held by a Ref, which turns empty once the object is destroyed; a raw pointer could not be
    // tested after that.
    vp::Ref<vp::SceneObject> copy = vp::engine().createObject("BoardSpot2", find("LevelRoot/L2"));
    copy->addComponent<CameraOffDetectionPointer>();
    frames(1);
    EXPECT_FALSE(copy) << "one pointer per scene";
    pointer->onTriggerEnter(body("Enemy"));
    EXPECT_TRUE(spot->activeSelf());
    auto* board = ui->panels[8]->addComponent<WireBoard>();  // a bare board: no lights, no wires
    // Starts on a different type, so Camera can only come from the pointer's contact.
    board->boardType = wireBoardType::LaserBeam;  // left from an earlier board
    pointer->onTriggerEnter(body("Player"));
    EXPECT_TRUE(panelShown(8));
    EXPECT_TRUE(panelShown(0));
    EXPECT_FALSE(panelShown(5));
    EXPECT_EQ(CameraManager::Instance->activeCamHandler.get(), cam);
    EXPECT_FALSE(spot->activeSelf());
    EXPECT_FALSE(gm->nightVisionFX->enabled());
    EXPECT_EQ(board->boardType, wireBoardType::Camera) << "the board takes the pointer's type";

    // Takes no argument: it acts on the activeCamHandler that the pointer's contact stored, so it
    // has to follow that contact.
    CameraManager::Instance->disableCamera();
    frames(1);
    EXPECT_FALSE(cam->object()->activeSelf());
}

TEST_F(StorySecurityTest, TheSpikeStepOpensTheKeypadAndTheOpenedTrapSinksEveryRowWhereItStands) {
    openGuarded();
    vp::SceneObject* trap = vp::engine().createObject("Trap", find("LevelRoot/L2"));
    trap->transform().setPosition({10, 0, 20});
    auto* handler = trap->addComponent<SpikeHandler>();
    std::vector<vp::SceneObject*> spikes;
    for (int r = 0; r < 2; ++r) {
        vp::SceneObject* row = vp::engine().createObject("Row" + std::to_string(r), trap);
        // Rows stand 2 apart inside a trap at (10, 0, 20), so their world z is 20 and 22.
        row->transform().setLocalPosition({0, 0, 2.0f * r});
        vp::engine().createObject("Plate", row);
        vp::engine().createObject("Frame", row);
        // The spikes are the third child, after the plate and the frame; keep this order, since a
        // row with no such child counts as one without spikes.
        spikes.push_back(vp::engine().createObject("Spikes", row));
    }
    vp::engine().createObject("Broken", trap);  // a row without spikes is passed over
    vp::SceneObject* step = vp::engine().createObject("Step", find("LevelRoot/L2"));
    auto* trigger = step->addComponent<SpikeTrigger>();
    trigger->onTriggerEnter(body("CompanionAI"));
    EXPECT_FALSE(panelShown(10));
    trigger->onTriggerEnter(body("Player"));
    EXPECT_TRUE(panelShown(10));
    EXPECT_FALSE(step->activeSelf());

    // Called directly, without going through the keypad. Only the height may change: x and z must
    // still be those of each row.
    handler->TaskDone();
    for (int r = 0; r < 2; ++r) {
        const vp::Vec3 p = spikes[r]->transform().position();
        EXPECT_NEAR(p.x, 10, 1e-4) << r;
        EXPECT_NEAR(p.y, -1.287, 1e-4) << r;
        EXPECT_NEAR(p.z, 20 + 2.0f * r, 1e-4) << r;
    }
    EXPECT_TRUE(vp::log::contains("has no spikes"));
}

TEST_F(StorySecurityTest, WarningsShowOnTheHudAndTheAlertLineFollowsThePrisoner) {
    openGuarded();
    vp::SceneObject* line = vp::engine().createObject("AlertLine", find("Canvas/Hud"), false);
    auto* lineText = line->addComponent<vp::Text>();
    vp::SceneObject* holder = vp::engine().createObject("AlertHolder", find("Canvas/Hud"), false);
    holder->addComponent<WarnPlayerText>()->alertText = lineText;
    // The holder was created inactive so that alertText is set first; activating it publishes the
    // text in the static that WarnPlayer writes to.
    holder->setActive(true);
    ASSERT_EQ(WarnPlayer::AlertTextObj.get(), lineText);

    vp::SceneObject* zone = vp::engine().createObject("Zone", find("LevelRoot/L2"));
    auto* warn = zone->addComponent<WarnPlayer>();
    warn->AlertText = "Camera ahead";
    vp::Collider* player = body("Player");
    warn->onTriggerEnter(body("Enemy"));
    EXPECT_FALSE(line->activeSelf());
    warn->onTriggerEnter(player);
    EXPECT_TRUE(line->activeSelf());
    EXPECT_EQ(lineText->text, "Camera ahead");
    warn->onTriggerExit(player);
    EXPECT_FALSE(line->activeSelf());

    auto* warning = zone->addComponent<WarningTriggerScript>();
    warning->onTriggerEnter(player);
    EXPECT_TRUE(ui->WarningText->activeSelf());
}

TEST_F(StorySecurityTest, TheCleanUpVolumeRemovesGuardsOnly) {
    openGuarded();
    auto* cleaner = vp::engine().createObject("Cleaner", find("LevelRoot/L2"))->addComponent<destroyOnEnemy>();
    vp::Collider* guard = body("Enemy");
    vp::Collider* player = body("Player");
    // The player goes in first, so the check at the end shows that he was passed over and not
    // merely missed.
    cleaner->onTriggerEnter(player);
    cleaner->onTriggerEnter(guard);
    EXPECT_FALSE(guard->object()->activeSelf());
    // The guard is switched off at once but is gone from the scene only after a frame, hence the
    // two separate checks.
    frames(1);
    EXPECT_EQ(vp::engine().findByPath("EnemyBody"), nullptr);
    EXPECT_NE(vp::engine().findByPath("PlayerBody"), nullptr);
}

}  // namespace
}  // namespace vorthane
