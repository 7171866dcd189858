// Fight input, the sound catalogue, camera shake, slow motion and hit-stop, easing.
#include <glm/geometric.hpp>

#include "brawl/feedback/cam_shake_nc.h"
#include "brawl/feedback/cam_slow_motion_delay_nc.h"
#include "brawl/feedback/math_utilities_nc.h"
#include "brawl/input/nc_ui_joystick.h"
#include "brawl/input/ui_button_nc.h"
#include "brawl_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace vorthane::brawl_test {
namespace {

// Drives input, sound and time effects through a live engine and checks what a game listener would
// see. Input tests bind keys, pad and touch buttons to an NCInputManager, feed them through driver
// commands and read the actions and directions its static events report. Sound tests fill an
// AudioPlayerNC's list and go through the GlobalAudioPlayerNC front door. Time tests put shake and
// slow motion on a tagged camera and step frames of 0.02 s, so durations below are frame counts.
// The static events and the time scale outlive a test object, which is why the fixture cleans them
// around a test.
class BrawlInput : public BrawlTest {
protected:
    // The order matters here. The frame runs the manager's start, which picks the touch screen, so
    // setting `type` earlier would be overwritten. The listeners are added after that frame and
    // capture `this`, so they must not outlive the fixture; clean() drops them.
    NCInputManager* manager(NCINPUTTYPE type) {
        auto* m = vp::engine().createObject("Input")->addComponent<NCInputManager>();
        m->keyBoardControls = {{"Left", NCINPUTTYPE::KEYBOARD, "LeftArrow"},
                               {"Right", NCINPUTTYPE::KEYBOARD, "RightArrow"},
                               {"Punch", NCINPUTTYPE::KEYBOARD, "J"},
                               {"Kick", NCINPUTTYPE::KEYBOARD, "K"}};
        m->joypadControls = {{"Jump", NCINPUTTYPE::JOYPAD, "JoystickButton0"}};
        frames(1);  // start selects the touch screen
        m->inputType = type;
        NCInputManager::onInputEvent.add([this](std::string a, NCBUTTONSTATE s) { actions.push_back({a, s}); });
        NCInputManager::onDirectionInputEvent.add([this](vp::Vec2 d, bool tap) {
            lastDir = d;
            if (tap) ++doubleTaps;
        });
        return m;
    }
    // Down and up are separate driver commands that run their own frames, one each, so a tap takes
    // 0.04 s.
    void tapKey(const char* key) {
        line(std::string("key down ") + key);
        line(std::string("key up ") + key);
    }
    std::vector<std::pair<std::string, NCBUTTONSTATE>> actions;
    // Starts at a value no direction can have, so a test that reads it fails when no direction
    // event arrives.
    vp::Vec2 lastDir{9, 9};
    int doubleTaps = 0;
};

TEST_F(BrawlInput, TheManagerStartsOnTheTouchScreen) {
    auto* m = vp::engine().createObject("Input")->addComponent<NCInputManager>();
    frames(1);
    EXPECT_EQ(m->inputType, NCINPUTTYPE::TOUCHSCREEN);
}

TEST_F(BrawlInput, DoubleTapWindowInGameTime) {
    struct Case {
        // Seconds of real time from the first press to the second. The window is measured in game
        // time: 0.5 s at half scale is 0.25 and still counts, while 0.7 s at half scale is 0.35
        // and is too late, just like 0.36 at full scale.
        double gap;
        float timeScale;
        bool doubleTap;
    } cases[] = {{0.24, 1, true}, {0.36, 1, false}, {0.5, 0.5f, true}, {0.7, 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " at scale " << c.timeScale);
        // A fresh world for each row. Without it the listeners of the previous manager() call
        // would still be attached and a double tap would be counted more than once. The counter is
        // a fixture member that clean() doesn't touch, so it is zeroed by hand.
        TearDown();
        SetUp();
        doubleTaps = 0;
        manager(NCINPUTTYPE::KEYBOARD);
        vp::engine().setTimeScale(c.timeScale);
        tapKey("J");
        // For a gap of 0.24 this leaves 0.20 s, or 10 frames, between the two taps.
        seconds(c.gap - 2 * kDt);  // the key commands ran two frames
        tapKey("J");
        EXPECT_EQ(doubleTaps, c.doubleTap ? 1 : 0);
    }
}

TEST_F(BrawlInput, AnotherKeyBetweenBreaksTheDoubleTap) {
    manager(NCINPUTTYPE::KEYBOARD);
    tapKey("J");
    tapKey("K");
    tapKey("J");
    EXPECT_EQ(doubleTaps, 0);
    ASSERT_GE(actions.size(), 3u);
    EXPECT_EQ(actions[0], (std::pair<std::string, NCBUTTONSTATE>{"Punch", NCBUTTONSTATE::PRESS}));
    EXPECT_EQ(actions[1], (std::pair<std::string, NCBUTTONSTATE>{"Punch", NCBUTTONSTATE::RELEASE}));
}

// Left and Right are held together and don't cancel out to zero: Right stands after Left in
// keyBoardControls, so its +1 is what the listener gets.
TEST_F(BrawlInput, TheLaterBindingDecidesTheAxis) {
    manager(NCINPUTTYPE::KEYBOARD);
    line("key down LeftArrow");
    line("key down RightArrow");
    frames(1);
    EXPECT_EQ(lastDir, vp::Vec2(1, 0));
}

TEST_F(BrawlInput, ASlightJoypadTiltIsAFullDirection) {
    manager(NCINPUTTYPE::JOYPAD);
    // The tilt of 0.2 comes out with length 1: the pad gives a direction, not a speed.
    line("axis \"Joypad Left-Right\" 0.2");
    frames(1);
    EXPECT_NEAR(lastDir.x, 1, 1e-5);
    EXPECT_NEAR(lastDir.y, 0, 1e-5);
    line("key down JoystickButton0");
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back().first, "Jump");
}

TEST_F(BrawlInput, OnScreenButtonsReportPressAndRelease) {
    manager(NCINPUTTYPE::TOUCHSCREEN);
    vp::SceneObject* canvas = vp::engine().createObject("Canvas");
    canvas->addComponent<vp::Canvas>();
    // Builds a 200 x 200 button centred at `x`. With centres at -400 and 400 the two cover -500 to
    // -300 and 300 to 500, so a press on one can't land on the other.
    auto button = [&](const char* name, const char* down, const char* up, float x) {
        vp::SceneObject* o = vp::engine().createObject(name, canvas);
        auto* r = o->addComponent<vp::UIRect>();
        r->sizeDelta = {200, 200};
        r->anchoredPosition = {x, 0};
        o->addComponent<vp::Image>();
        auto* b = o->addComponent<UIButtonNC>();
        b->actionDown = down;
        b->actionUp = up;
    };
    button("Defend", "Defend", "Defend", -400);
    button("Punch", "Punch", "", 400);
    frames(1);
    line("press Canvas/Defend");
    EXPECT_TRUE(NCInputManager::defendKeyDown);
    line("release Canvas/Defend");
    EXPECT_FALSE(NCInputManager::defendKeyDown);
    // Drops what the Defend press and release recorded, so the count below is about Punch alone.
    actions.clear();
    line("click Canvas/Punch");
    ASSERT_EQ(actions.size(), 1u);  // no release: its actionUp is empty
    EXPECT_EQ(actions[0].second, NCBUTTONSTATE::PRESS);
}

TEST_F(BrawlInput, TheWidgetsKnobStopsAtTheRimAndComesBack) {
    vp::SceneObject* canvas = vp::engine().createObject("Canvas");
    canvas->addComponent<vp::Canvas>();
    vp::SceneObject* bg = vp::engine().createObject("Stick", canvas);
    bg->addComponent<vp::UIRect>()->sizeDelta = {300, 300};
    bg->addComponent<vp::Image>();
    vp::SceneObject* knob = vp::engine().createObject("Knob", bg);
    knob->addComponent<vp::UIRect>()->sizeDelta = {100, 100};
    // The knob lies over the middle of the stick, where the press lands. With its raycast off the
    // pointer goes through to the background, which carries the joystick.
    knob->addComponent<vp::Image>()->raycastTarget = false;
    auto* stick = bg->addComponent<NCUIJoystick>();
    frames(1);
    line("press Canvas/Stick");
    EXPECT_NEAR(glm::length(stick->posInput), 0, 1e-3);
    // The drag command lets go at its end, so what the stick shows afterwards is its released
    // state.
    line("drag Canvas/Stick 600 0");  // far past the rim
    line("press Canvas/Stick");
    line("drag Canvas/Stick 600 300");
    EXPECT_NEAR(glm::length(stick->posInput), 0, 1e-3);  // let go: back to the centre
    // Calls the handler directly because a driver drag would have released the stick before it
    // could be read. The background is 300 wide, so its rim is 150 from the centre: a pointer at
    // 900 gives an input of length 1 and leaves the knob at 150.
    stick->onDrag(vp::PointerEvent{bg->getComponent<vp::UIRect>()->localToScreen({900, 0})});
    EXPECT_NEAR(glm::length(stick->posInput), 1, 1e-5);
    EXPECT_NEAR(knob->getComponent<vp::UIRect>()->anchoredPosition.x, 150, 1e-3);
}

class BrawlSound : public BrawlTest {
protected:
    // Puts an AudioSource and a player with the given list on one object. The source must not
    // start by itself, or it could disturb the play counts. Tests needn't hand the player to
    // GlobalAudioPlayerNC, which reaches it unaided.
    AudioPlayerNC* player(std::vector<AudioItemController> list) {
        vp::SceneObject* o = vp::engine().createObject("Audio");
        o->addComponent<vp::AudioSource>()->playOnAwake = false;
        auto* p = o->addComponent<AudioPlayerNC>();
        p->AudioList = std::move(list);
        return p;
    }
    // `spacing` is the least time in seconds between two calls of the entry; 0 sets no limit. The
    // cast relies on loadAsset being asked for the AudioClip type.
    static AudioItemController entry(const char* name, const char* clip, float spacing = 0, bool loop = false) {
        AudioItemController e;
        e.name = name;
        e.clip = {vp::Ref<vp::AudioClip>(static_cast<vp::AudioClip*>(
            vp::resources().loadAsset(*vp::TypeSlot<vp::AudioClip>::info, clip)))};
        e.MinTimeBetweenCall = spacing;
        e.loop = loop;
        return e;
    }
};

TEST_F(BrawlSound, EveryEntryOfANamePlaysAndAnUnknownNameLogs) {
    player({entry("Hit", "thump"), entry("Hit", "blast")});
    GlobalAudioPlayerNC::PlaySFX("Hit");
    frames(1);
    EXPECT_EQ(vp::audio().playCount("thump"), 1);
    EXPECT_EQ(vp::audio().playCount("blast"), 1);
    GlobalAudioPlayerNC::PlaySFX("Nope");
    EXPECT_TRUE(vp::log::contains("no sfx found with name: Nope"));
    GlobalAudioPlayerNC::PlaySFX("");  // the empty name is dropped at the front door
    EXPECT_FALSE(vp::log::contains("no sfx found with name: \n"));
}

TEST_F(BrawlSound, SpacingStopsTheWholeCall) {
    player({entry("Drop", "thump", 0.5f), entry("Drop", "blast")});
    // Lets 0.6 s pass, more than the 0.5 s spacing, so the first call plays even if an entry that
    // has not sounded yet counts as called at time 0.
    frames(30);
    GlobalAudioPlayerNC::PlaySFXAtPosition("Drop", {1, 0, 0});
    // 0.3 s is inside the spacing of the first entry. The refusal ends the whole call, so "blast",
    // which has no spacing of its own, stays at one play too.
    seconds(0.3);
    GlobalAudioPlayerNC::PlaySFXAtPosition("Drop", {1, 0, 0});
    frames(1);
    EXPECT_EQ(vp::audio().playCount("thump"), 1);
    EXPECT_EQ(vp::audio().playCount("blast"), 1);  // the later entry of the second call did not play
}

TEST_F(BrawlSound, PositionedSoundsLiveAsLongAsTheirClip) {
    AudioPlayerNC* p = player({entry("Once", "thump"), entry("Loop", "gameplay_loop", 0, true)});
    GlobalAudioPlayerNC::PlaySFXAtPosition("Once", {2, 1, 0});
    GlobalAudioPlayerNC::PlaySFXAtPosition("Loop", {2, 1, 0});
    vp::SceneObject* once = p->object()->transform().find("Once")->object();
    vp::SceneObject* loop = p->object()->transform().find("Loop")->object();
    EXPECT_FLOAT_EQ(once->getComponent<vp::AudioSource>()->spatialBlend, 1);
    // Read while the object still exists; it is gone once the clip has run out.
    const double length = once->getComponent<vp::AudioSource>()->clip->length();
    // Refs turn false when their object is destroyed, which raw pointers can't show. The looping
    // sound has no end, so its object must stay.
    vp::Ref<vp::SceneObject> onceRef = once, loopRef = loop;
    seconds(length + 0.1);
    EXPECT_FALSE(onceRef);
    EXPECT_TRUE(loopRef);
}

class BrawlTime : public BrawlTest {
protected:
    // The camera hangs under a rig, so its local position at rest is (0, 0, 0) and a shake shows
    // up as an offset from that. It also sets `shake`, which the shake test uses.
    CamSlowMotionDelayNC* camera() {
        vp::SceneObject* rig = vp::engine().createObject("Rig");
        vp::SceneObject* cam = vp::engine().createObject("Main Camera", rig);
        cam->tag = "MainCamera";
        cam->addComponent<vp::Camera>();
        shake = cam->addComponent<CamShakeNC>();
        return cam->addComponent<CamSlowMotionDelayNC>();
    }
    static float scale() { return vp::engine().time().timeScale; }
    CamShakeNC* shake = nullptr;
};

TEST_F(BrawlTime, SlowMotionLastsInRealTimeAndGivesTheScaleBack) {
    CamSlowMotionDelayNC* slow = camera();
    // The argument is a duration in seconds. The 0.2 read back is the slow scale and has nothing
    // to do with it: a call with 0.3 gives 0.2 as well.
    slow->StartSlowMotionDelay(0.2f);
    EXPECT_FLOAT_EQ(scale(), 0.2f);
    frames(9);  // 0.18 s of real time
    EXPECT_FLOAT_EQ(scale(), 0.2f);
    // Eleven frames make 0.22 s of real time. Counted in slowed time that would be just 0.044 s,
    // and the slow motion would still be running.
    frames(2);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(BrawlTime, APauseDuringSlowMotionStaysAPause) {
    CamSlowMotionDelayNC* slow = camera();
    slow->StartSlowMotionDelay(0.2f);
    frames(2);
    vp::engine().setTimeScale(0);  // a menu pauses the game
    // The slow motion runs out during these 0.4 s. Its end must not write 1 over the pause.
    frames(20);
    EXPECT_FLOAT_EQ(scale(), 0.0f);
    vp::engine().setTimeScale(1);  // and resumes it
    frames(2);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(BrawlTime, SlowMotionStartedWhilePausedDoesNotUnpause) {
    CamSlowMotionDelayNC* slow = camera();
    vp::engine().setTimeScale(0);
    slow->StartSlowMotionDelay(0.2f);
    // Twice the duration passes, so neither the start nor the end of the slow motion may change a
    // scale of 0.
    frames(20);
    EXPECT_FLOAT_EQ(scale(), 0.0f);
}

TEST_F(BrawlTime, HitStopAndSlowMotionShareTheScale) {
    CamSlowMotionDelayNC* slow = camera();
    slow->StartSlowMotionDelay(0.3f);
    slow->StartHitStop(false);
    EXPECT_FLOAT_EQ(scale(), slow->hitStopTimeScale);  // the lower one holds
    frames(4);                                        // 0.08 s: the hit-stop is over
    EXPECT_FLOAT_EQ(scale(), 0.2f);
    // Sixteen frames, or 0.32 s, since the start: past the 0.3 s of the slow motion.
    frames(12);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // A new slow motion replaces the running one; the scale still comes back once.
    slow->StartSlowMotionDelay(0.2f);
    frames(5);
    slow->StartSlowMotionDelay(0.2f);
    // The first of the two would have ended 0.2 s after its start. Here 13 frames, 0.26 s, have
    // passed since then, and the scale is still low because the second call started the count
    // again. It ends after four more frames, at 0.24 s of its own.
    frames(8);
    EXPECT_FLOAT_EQ(scale(), 0.2f);
    frames(4);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(BrawlTime, ShakeScalesTheCurvesAndReturnsToRest) {
    camera();
    // Flat curves make the result independent of the moment of sampling. The offset is curve x
    // argument x multiplier: 1 x 0.1 x 2 = 0.2 on x and -0.5 x 0.1 x 2 = -0.1 on y, set in the
    // call itself with no frame run.
    shake->camShakeX.addKey(0, 1);
    shake->camShakeX.addKey(1, 1);
    shake->camShakeY.addKey(0, -0.5f);
    shake->camShakeY.addKey(1, -0.5f);
    shake->multiplier = 2;
    shake->Shake(0.1f);
    const vp::Vec3 at = shake->object()->transform().localPosition();
    EXPECT_NEAR(at.x, 0.2f, 1e-5);
    EXPECT_NEAR(at.y, -0.1f, 1e-5);
    seconds(0.3);
    // Compared exactly: a small leftover would add up to a drifting camera over many shakes.
    EXPECT_EQ(shake->object()->transform().localPosition(), vp::Vec3(0, 0, 0));
}

// From 0 to 10, Sinerp arrives at the end value at 1, Coserp has covered about 2.93 at the halfway
// point because it starts slowly, and CoSinLerp crosses the middle at exactly 5.
TEST(BrawlEasing, TheThreeCurves) {
    EXPECT_FLOAT_EQ(MathUtilitiesNC::Sinerp(0, 10, 1), 10);
    EXPECT_NEAR(MathUtilitiesNC::Coserp(0, 10, 0.5f), 10 * (1 - std::cos(3.1415927f / 4)), 1e-4);
    EXPECT_FLOAT_EQ(MathUtilitiesNC::CoSinLerp(0, 10, 0.5f), 5);
}

}  // namespace
}  // namespace vorthane::brawl_test
