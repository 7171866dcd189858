// The three mini-games on their panels, built from the game's own panel templates inside the
// fixture story level: the wire board's light, targets, cuts, blink and what it switches off; the
// lock's pick, pins, bolt and door; the keypad's codes, tries and time; the countdowns and the
// level's; the skips; the pause.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/plugins_initialization.h"
#include "shell/progress_keys.h"
#include "shell/sound_manager.h"
#include "story/doors/door_handler.h"
#include "story/doors/door_manager.h"
#include "story/minigames/lock_push_triggers.h"
#include "story/minigames/mini_game_pause.h"
#include "story/minigames/move.h"
#include "story/minigames/pick_lock.h"
#include "story/minigames/security_machine_handling.h"
#include "story/minigames/wire_board.h"
#include "story/security/camera_handler.h"
#include "story/security/spike_handler.h"
#include "story/security/spike_trigger.h"
#include "story_test_support.h"

namespace vorthane {
namespace {

using story_test::StoryTest;

// Tests open a panel with open, or copy the template in themselves, advance it with step, and then
// read the behaviour's public fields, the play counts of sounds and the level's panels. Each frame
// must go through step or its pair of calls, or the behaviours see stale input.
class MiniGamesTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The input model is global, so it is reset both before and after a test. A pointer left
        // pressed by one test would otherwise be seen as held down in the next.
        vp::input().reset();
        // With this size the point 640, 360 that tap presses is the exact centre of the screen.
        vp::input().setScreenSize(1280, 720);
        vp::installPhysics2D();
        // A static flag outlives the scene it belongs to. It has to start false because the wire
        // board test reads it to tell a camera board's win from a laser board's.
        CameraHandler::isDetect = false;
    }
    void TearDown() override {
        vp::input().reset();
        StoryTest::TearDown();
    }
    // Level `level` of the fixture with its countdown running and the mini-game panel `name`
    // (a copy of the game's template under the HUD canvas) open; its behaviour T.
    template <class T>
    T* open(const char* name, int level = 4) {
        // The level comes first, since the panel is hung under a canvas that is looked up in the
        // scene.
        openLevel(level);
        gm->gamePlayTimer = 1000;  // the fixture's level would time out under the game
        // Ticks at once and then every second. countdownRunning asks for this same name, which
        // lets a test see a mini-game stop the level's countdown and start it again.
        gm->invokeRepeating("checkTimer", 0, 1);
        const vp::SceneObject* original = vp::resources().loadTemplate(name);
        EXPECT_NE(original, nullptr) << name;
        // ASSERT macros only work in functions returning void, so a missing template is reported
        // by EXPECT and the caller gets null.
        if (!original) return nullptr;
        panel = vp::engine().instantiate(*original, find("Canvas"));
        // The copy must already be under the canvas when the panels are collected. It is activated
        // only after that, so the UI knows the panel by the time its behaviour wakes.
        ui->fetchPanels();
        panel->setActive(true);
        return panel->getComponent<T>();
    }
    // Frames with the input model latched first, as the game's input phase does.
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            vp::input().beginFrame(static_cast<float>(story_test::kDt));
            vp::engine().frame(story_test::kDt);
        }
    }
    // Adding 0.5 rounds to the nearest whole frame. A quotient that came out as 119.9999 would be
    // cut to 119 by the cast alone; with the half added it becomes 120.
    static void stepSeconds(double s) { step(static_cast<int>(s / story_test::kDt + 0.5)); }
    // Runs two frames, one with the pointer down and one with it up, so that both the press and
    // the release are latched. Tests that measure movement after a tap have to allow for those
    // frames.
    static void tap() {
        vp::input().setPointer({640, 360}, true);
        step();
        vp::input().setPointer({640, 360}, false);
        step();
    }
    vp::SceneObject* at(const std::string& path) const {
        vp::Transform* t = panel->transform().find(path);
        return t ? t->object() : nullptr;
    }
    // Takes a pointer to one of SoundManager's clip fields, reads the clip from the live instance
    // and counts plays by its name. Two fields holding clips of the same name would therefore be
    // counted together.
    static int soundOf(vp::Ref<vp::AudioClip> SoundManager::*clip) {
        return played((SoundManager::Instance.get()->*clip)->name.c_str());
    }
    // Asks for exactly one play, so a failure reported twice reads as false here and is caught
    // too.
    bool levelFailed() const { return soundOf(&SoundManager::levelFail) == 1; }
    // The question goes to the level's manager. The wire board and the lock have a repeating call
    // of the same name on their own behaviour, and that one must not be confused with this.
    bool countdownRunning() const { return gm->isInvoking("checkTimer"); }

    // Not owned: the engine holds the object. It is replaced with each newly opened panel, so
    // after fresh it must be set again before it is read.
    vp::SceneObject* panel = nullptr;
};

// ---- Wire board ----------------------------------------------------------------------------

// Runs frames until the running light stands over the target (at most one round of the row).
bool untilOnTarget(WireBoard* board) {
    // The test comes before the frame, so a light already over its target costs no time. The cap
    // of 600 frames turns a light that never arrives into a false result instead of an endless
    // loop.
    for (int i = 0; i < 600 && !board->lightOnTarget(); ++i) {
        vp::input().beginFrame(static_cast<float>(story_test::kDt));
        vp::engine().frame(story_test::kDt);
    }
    return board->lightOnTarget();
}

TEST_F(MiniGamesTest, TheBoardOpensWholeWithTheFirstLightOnPositionZeroAndTheLevelCountdownStopped) {
    WireBoard* board = open<WireBoard>("WireBoardPanel");
    ASSERT_NE(board, nullptr);
    step();
    EXPECT_EQ(board->runningLight(), 0) << "the first step comes at once, on position 0";
    // Upper lights show where the running light is, lower lights where the target is. The target
    // is drawn at random, so the lower row is compared with currentLightIndex and not with a fixed
    // position.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(board->upperLights[i]->activeSelf(), i == 0);
        EXPECT_EQ(board->lowerLights[i]->activeSelf(), static_cast<int>(i) == board->currentLightIndex);
        EXPECT_EQ(board->wireImages[i]->spriteName(), "WireWhole");
    }
    EXPECT_EQ(board->savedValue.size(), 4u);
    // The first tick comes with the first frame, so the display has already lost its first second.
    EXPECT_EQ(board->txt_timer->text, "02:59");
    EXPECT_FALSE(countdownRunning());
    EXPECT_EQ(soundOf(&SoundManager::WireBoardLightBeep), 1);
    stepSeconds(2);
    EXPECT_EQ(board->runningLight(), 1);
    EXPECT_TRUE(board->upperLights[1]->activeSelf());
    EXPECT_FALSE(board->upperLights[0]->activeSelf());
}

TEST_F(MiniGamesTest, AnyWireCountsOverTheTargetAndNoneAtAnyOtherMoment) {
    WireBoard* board = open<WireBoard>("WireBoardPanel");
    ASSERT_TRUE(untilOnTarget(board));
    // Adding 2 modulo 5 stays within 0 to 4 and can never return the same index: target 4 gives (4
    // + 2) % 5 = 1, target 1 gives 3.
    const int wire = (board->currentLightIndex + 2) % 5;  // not the wire under the target
    board->cutWire(wire);
    EXPECT_EQ(board->counter, 1);
    EXPECT_EQ(board->wireImages[static_cast<size_t>(wire)]->spriteName(), "WireCut") << "the cut picture replaces the whole one";
    EXPECT_EQ(soundOf(&SoundManager::rightWireSelection), 1);
    EXPECT_FALSE(board->lightOnTarget()) << "the next target comes from the others";

    // The "right" wire at the wrong moment: the indicator for 3 s and the buzz, nothing counted.
    board->cutWire(board->currentLightIndex);
    // No frame has run since the good cut. The target has moved on while the running light still
    // stands at the old place, which is what makes this second cut badly timed.
    EXPECT_EQ(board->counter, 1);
    EXPECT_TRUE(board->wrongWire->activeSelf());
    EXPECT_EQ(soundOf(&SoundManager::wrongWireSelection), 1);
    // Checks at 2.9 s and 3.1 s bracket the indicator's three seconds without depending on the
    // exact frame on which it goes out.
    stepSeconds(2.9);
    EXPECT_TRUE(board->wrongWire->activeSelf());
    stepSeconds(0.2);
    EXPECT_FALSE(board->wrongWire->activeSelf());
}

// Plays a whole board once for each type, since the cuts and the blink are the same and only the
// effect of the win differs. Each round starts in a fresh world, so nothing switched off by the
// first can pass for the work of the second.
TEST_F(MiniGamesTest, FiveCutsOnTargetsZeroToFourBlinkTwiceAndSwitchOffWhatTheBoardGuards) {
    for (wireBoardType type : {wireBoardType::Camera, wireBoardType::LaserBeam}) {
        SCOPED_TRACE(static_cast<int>(type));
        fresh();
        // A seed of its own for each type gives two different orders of targets that repeat from
        // run to run.
        vp::random::seed(static_cast<uint64_t>(type) + 11);
        WireBoard* board = open<WireBoard>("WireBoardPanel");
        board->boardType = type;
        // Beams and arrows are switched on beforehand. Without that, finding them off after the
        // laser board's win would prove nothing, and neither would finding them on after the
        // camera board's.
        gm->enableSecurityBeam(true);
        find("Arrows")->setActive(true);
        std::vector<int> targets;
        for (int cut = 0; cut < 5; ++cut) {
            ASSERT_TRUE(untilOnTarget(board));
            // The target has to be noted before the cut, because a counted cut moves it to another
            // position.
            targets.push_back(board->currentLightIndex);
            board->cutWire(0);  // the same wire every time: any wire counts
        }
        // The order is random, so the list is sorted before it is compared. A position used twice
        // would show up as, for example, 0, 0, 2, 3, 4.
        std::sort(targets.begin(), targets.end());
        EXPECT_EQ(targets, (std::vector<int>{0, 1, 2, 3, 4})) << "each position once";
        EXPECT_EQ(soundOf(&SoundManager::rightWireSelection), 4) << "the fifth cut plays no cut sound";
        // Taken after the fifth cut, this count separates the two beeps of the blink from the many
        // made by the running light.
        const int beeps = soundOf(&SoundManager::WireBoardLightBeep);
        // A further cut and a cash skip both arrive while the blink is playing. Neither may count
        // or start a second win.
        board->cutWire(1);
        board->skipWithCash();
        EXPECT_EQ(board->counter, 5) << "the blink takes no more cuts";
        const std::string frozen = board->txt_timer->text;
        // The panel is still open at 4.9 s and closed at 5.1 s, so the closing falls at about five
        // seconds.
        stepSeconds(4.9);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(board->txt_timer->text, frozen) << "the board's countdown stopped with the win";
        EXPECT_EQ(soundOf(&SoundManager::WireBoardLightBeep), beeps + 2);
        EXPECT_FALSE(countdownRunning());
        stepSeconds(0.2);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(panelShown(0));
        EXPECT_TRUE(countdownRunning()) << "the level countdown runs again";
        // A camera board raises the detection flag and leaves beams and arrows alone. A laser
        // board does the reverse, so each of the three checks expects opposite values for the two
        // types.
        EXPECT_EQ(CameraHandler::isDetect, type == wireBoardType::Camera);
        EXPECT_EQ(find("LevelRoot/L4/Beams/Holder0/Beam0")->activeSelf(), type == wireBoardType::Camera);
        EXPECT_EQ(find("Arrows")->activeSelf(), type == wireBoardType::Camera);
    }
}

// ---- The countdowns and the skips, alike in all three games --------------------------------

struct Game {
    const char* panel;
    // May return null, which tells the test to create the panel itself once the scene around it
    // has been prepared.
    std::function<vp::Behaviour*(MiniGamesTest&)> open;
    // Each game keeps its price in a field of its own. The table sets all of them to 300, so the
    // same two amounts of cash can be tried on every game.
    std::function<void(vp::Behaviour*)> setPrice;
    std::function<void(vp::Behaviour*)> payCash;
    std::function<void(vp::Behaviour*)> giveVideo;
    std::function<bool(MiniGamesTest&)> won;  // after the win has played out
};

// Its helpers are public because the functions in the games table are lambdas outside the class
// and could not reach protected members.
class MiniGameSkipsTest : public MiniGamesTest {
public:
    template <class T>
    T* openFor(const char* name) { return open<T>(name); }
    void beamsOn() { gm->enableSecurityBeam(true); }
    void level(int n) {
        openLevel(n);
        gm->gamePlayTimer = 1000;
    }
    SpikeHandler* trap = nullptr;
    // Their local height tells the state of the trap: 0 while it is armed, about -1.287 once it
    // has been opened.
    vp::SceneObject* spikes = nullptr;
    DoorHandler* lockDoor = nullptr;
    // One beam of level 4 stands for them all, so this can be asked only while that level is open.
    bool beamsOff() const { return !find("LevelRoot/L4/Beams/Holder0/Beam0")->activeSelf(); }
    // A spike trap of one row in level 4, and a lock-pick door entered last.
    void props() {
        // The objects hang under level 4's root, so that level must be open before props is
        // called.
        vp::SceneObject* t = vp::engine().createObject("Trap", find("LevelRoot/L4"));
        trap = t->addComponent<SpikeHandler>();
        vp::SceneObject* row = vp::engine().createObject("Row", t);
        vp::engine().createObject("Plate", row);
        vp::engine().createObject("Frame", row);
        spikes = vp::engine().createObject("Spikes", row);
        vp::SceneObject* d = vp::engine().createObject("Gate", find("LevelRoot/L4"));
        lockDoor = d->addComponent<DoorHandler>();
        lockDoor->isPickLock = true;
        // This is the only link the tests make between the lock panel and a door: the win opens
        // whichever door is active.
        DoorManager::Instance->activeDoor = lockDoor;
    }
};

// One row for each game, in the field order of Game, so that a single test body can run all three.
// Any new field in the struct needs a value in every row.
std::vector<Game> games() {
    return {
        {"WireBoardPanel",
         [](MiniGamesTest& t) -> vp::Behaviour* {
             // The cast holds only because the tests that use this table run on MiniGameSkipsTest.
             // Using it from a plain MiniGamesTest would be undefined behaviour.
             auto& s = static_cast<MiniGameSkipsTest&>(t);
             auto* b = s.openFor<WireBoard>("WireBoardPanel");
             // The laser type is chosen because its win can be seen in the scene: the beams that
             // were just switched on go off.
             b->boardType = wireBoardType::LaserBeam;
             s.beamsOn();
             return b;
         },
         [](vp::Behaviour* b) { static_cast<WireBoard*>(b)->cash = 300; },
         [](vp::Behaviour* b) { static_cast<WireBoard*>(b)->skipWithCash(); },
         [](vp::Behaviour* b) { static_cast<WireBoard*>(b)->GiveReward(); },
         [](MiniGamesTest& t) { return static_cast<MiniGameSkipsTest&>(t).beamsOff(); }},
        {"LockPickPanel",
         [](MiniGamesTest& t) -> vp::Behaviour* {
             auto& s = static_cast<MiniGameSkipsTest&>(t);
             auto* l = s.openFor<PickLock>("LockPickPanel");
             // Called after openFor, which is what opens the level that the door and the trap are
             // placed in.
             s.props();
             return l;
         },
         [](vp::Behaviour* b) { static_cast<PickLock*>(b)->cash = 300; },
         [](vp::Behaviour* b) { static_cast<PickLock*>(b)->skipWithCash(); },
         [](vp::Behaviour* b) { static_cast<PickLock*>(b)->GiveReward(); },
         [](MiniGamesTest& t) {
             DoorHandler* d = static_cast<MiniGameSkipsTest&>(t).lockDoor;
             return d->isOpen && d->remainOpen && !d->islocked;
         }},
        {"KeypadPanel",
         [](MiniGamesTest& t) -> vp::Behaviour* {
             auto& s = static_cast<MiniGameSkipsTest&>(t);
             s.level(4);
             s.props();
             // Only the level and the trap exist at this point. Null hands the opening of the
             // panel to the test.
             return nullptr;
         },
         [](vp::Behaviour* b) { static_cast<SecurityMachineHandling*>(b)->security_unlock_cash = 300; },
         [](vp::Behaviour* b) { static_cast<SecurityMachineHandling*>(b)->Cash(); },
         [](vp::Behaviour* b) { static_cast<SecurityMachineHandling*>(b)->GiveReward(); },
         [](MiniGamesTest& t) {
             // Positions are floats, so the height is compared within a small tolerance. Spikes
             // still at 0 miss it by more than a unit.
             return std::abs(static_cast<MiniGameSkipsTest&>(t).spikes->transform().localPosition().y + 1.287f) < 1e-4f;
         }},
    };
}

// Six runs, three games with two amounts each. With 300 the cash ends at 0 and the game is won;
// with 299 the cash, the game and the open panel stay as they were.
TEST_F(MiniGameSkipsTest, CashSkipsTakeExactlyThePriceAndOneShortDoesNothing) {
    for (const Game& g : games())
        for (int cash : {300, 299}) {
            SCOPED_TRACE(std::string(g.panel) + " with " + std::to_string(cash));
            fresh();
            vp::Behaviour* game = g.open(*this);
            if (!game) {  // the keypad finds the trap when it opens: the props come first
                panel = vp::engine().instantiate(*vp::resources().loadTemplate(g.panel), find("Canvas"));
                ui->fetchPanels();
                panel->setActive(true);
                game = panel->getComponent<SecurityMachineHandling>();
            }
            // Written after the panel is active, so the test's price is the one in force when the
            // skip is pressed.
            g.setPrice(game);
            vp::prefs().setInt(keys::kCash, cash);
            step();
            g.payCash(game);
            g.payCash(game);  // a second press pays nothing more
            // Six seconds outlast the longest ending, the wire board's blink of about five, so one
            // wait serves all three games.
            stepSeconds(6);
            EXPECT_EQ(vp::prefs().getInt(keys::kCash), cash == 300 ? 0 : 299);
            EXPECT_EQ(g.won(*this), cash == 300);
            EXPECT_EQ(panel->activeSelf(), cash != 300) << "won, the panel closes";
        }
}

TEST_F(MiniGameSkipsTest, AWatchedVideoSkipsAndMarksTheRewardPaid) {
    for (const Game& g : games()) {
        SCOPED_TRACE(g.panel);
        fresh();
        vp::Behaviour* game = g.open(*this);
        if (!game) {
            panel = vp::engine().instantiate(*vp::resources().loadTemplate(g.panel), find("Canvas"));
            ui->fetchPanels();
            panel->setActive(true);
            game = panel->getComponent<SecurityMachineHandling>();
        }
        // More than enough cash for a skip, so a video reward that charged for itself would show
        // in the total.
        vp::prefs().setInt(keys::kCash, 1000);
        step();
        // The reward handler is called directly, so no advert has to be loaded or shown for this
        // test.
        g.giveVideo(game);
        EXPECT_TRUE(PluginsInitialization::isRewarded);
        stepSeconds(6);
        EXPECT_TRUE(g.won(*this));
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(vp::prefs().getInt(keys::kCash), 1000) << "a video costs no cash";
        EXPECT_FALSE(levelFailed());
    }
}

// The keypad is not among the cases: its time is kept as fractional seconds and has a test of its
// own.
TEST_F(MiniGamesTest, EachCountdownShowsItsFirstTickAndFailsTheLevelOnTheTickAfterZero) {
    struct Case {
        const char* panel;
        const char* first;
    };
    for (const Case& c : {Case{"WireBoardPanel", "02:59"}, Case{"LockPickPanel", "01:29"}}) {
        SCOPED_TRACE(c.panel);
        fresh();
        vp::Behaviour* game = nullptr;
        vp::Text* shown = nullptr;
        // Points into the behaviour itself, which lets the shared part of the test shorten the
        // time of either game.
        float* timer = nullptr;
        if (std::string(c.panel) == "WireBoardPanel") {
            auto* b = open<WireBoard>(c.panel);
            game = b, shown = b->txt_timer.get(), timer = &b->timer;
        } else {
            auto* l = open<PickLock>(c.panel);
            game = l, shown = l->txt_timer.get(), timer = &l->timer;
        }
        ASSERT_TRUE(game && shown && timer);
        step();
        EXPECT_EQ(shown->text, c.first);
        *timer = 2;  // two seconds left
        // Starting from 2, the ticks show 00:01 and then 00:00, and only the third one fails the
        // level. The player keeps the whole of the last second.
        stepSeconds(1);
        EXPECT_EQ(shown->text, "00:01");
        stepSeconds(1);
        EXPECT_EQ(shown->text, "00:00");
        EXPECT_FALSE(levelFailed());
        stepSeconds(1);
        EXPECT_TRUE(levelFailed());
        // The repeating call has to end with the failure, or the next tick would fail the level
        // again.
        EXPECT_FALSE(game->isInvoking("checkTimer"));
        stepSeconds(4.1);
        EXPECT_TRUE(panelShown(3)) << "the level-failed panel follows";
    }
}

// ---- Lock pick --------------------------------------------------------------------------------

TEST_F(MiniGamesTest, APickedPinCountsOnceAndTheFifthSlidesTheBoltThatOpensTheDoorForGood) {
    PickLock* lock = open<PickLock>("LockPickPanel");
    ASSERT_NE(lock, nullptr);
    DoorHandler* gate = vp::engine().createObject("Gate", find("LevelRoot/L4"))->addComponent<DoorHandler>();
    gate->isPickLock = true;
    DoorManager::Instance->activeDoor = gate;
    step();
    // The bolt's starting place. The end of this test expects it beyond 228, a travel of more than
    // 120 units.
    EXPECT_EQ(lock->UnlockImage->getComponent<vp::UIRect>()->anchoredPosition, vp::Vec2(108, 0));
    EXPECT_FALSE(countdownRunning());
    EXPECT_TRUE(lock->move->enabled());

    // A real jump under a pin: the pick's tip touches the pin's rectangle and the pin rises.
    for (int i = 0; i < 600 && !lock->pickUnderPin(); ++i) step();
    ASSERT_TRUE(lock->pickUnderPin());
    tap();
    stepSeconds(1.5);
    EXPECT_EQ(lock->counter, 1);
    EXPECT_EQ(soundOf(&SoundManager::nobUp), 1);

    // The pick touching a set pin again counts nothing and stays silent.
    std::vector<LockPushTriggers*> pins = panel->getComponentsInChildren<LockPushTriggers>();
    ASSERT_EQ(pins.size(), 5u);
    // The collider on the pick. Handing it to a pin's trigger method imitates a touch without
    // steering a jump under that pin.
    auto* tip = lock->move->object()->getComponent<vp::Collider2D>();
    // One pin has been set by the real jump, so the search has a result to dereference.
    LockPushTriggers* set = *std::find_if(pins.begin(), pins.end(), [](auto* p) { return p->done(); });
    set->onTriggerEnter2D(tip);
    step(5);
    EXPECT_EQ(lock->counter, 1);
    EXPECT_EQ(soundOf(&SoundManager::nobUp), 1);

    // Four pins are left, and with the one already set they bring the counter to 5. Touching them
    // directly keeps the test short, as the real contact was proved above.
    for (LockPushTriggers* p : pins)
        if (!p->done()) p->onTriggerEnter2D(tip);
    stepSeconds(1.5);
    EXPECT_EQ(lock->counter, 5);
    EXPECT_TRUE(lock->boltMoving());
    EXPECT_FALSE(lock->move->enabled()) << "the pick stops where it is";
    EXPECT_EQ(soundOf(&SoundManager::gateOpen), 1);
    EXPECT_FALSE(lock->isInvoking("checkTimer")) << "won: the time cannot run out under the bolt";
    stepSeconds(3);
    // The panel is deactivated by now but not destroyed, so the bolt's final position can still be
    // read.
    EXPECT_GT(lock->UnlockImage->getComponent<vp::UIRect>()->anchoredPosition.x, 228);
    EXPECT_EQ(soundOf(&SoundManager::gateOpen), 2) << "the bolt's arrival plays it again";
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(countdownRunning());
    EXPECT_TRUE(gate->isOpen && gate->remainOpen && !gate->islocked);
    EXPECT_FALSE(gate->isPickLock) << "an open gate asks for no second picking";
}

TEST_F(MiniGamesTest, ATapDuringAJumpRestartsItRisingAndEndsItFalling) {
    openLevel(4);
    vp::SceneObject* pick = vp::engine().createObject("Pick");
    auto* move = pick->addComponent<Move>();
    auto marker = [](const char* name, vp::Vec3 at) {
        vp::SceneObject* o = vp::engine().createObject(name);
        o->transform().setPosition(at);
        return o;
    };
    // The pick slides along x between 0 and 100 and jumps up to y 50. Round numbers make the
    // limits below easy to check by hand.
    move->startPos = marker("A", {0, 0, 0});
    move->EndPos = marker("B", {100, 0, 0});
    move->heightPos = marker("Top", {0, 50, 0});
    // The keys at 0 and 1 make a straight line, so height grows evenly. With half a second for the
    // rise, the pick is at 25 after a quarter of a second.
    move->VerticalBehavior.addKey(0, 0, 1, 1);
    move->VerticalBehavior.addKey(1, 1, 1, 1);
    move->VSpeedMultiplayer = 2;  // half a second up
    step();
    tap();
    // Read after the tap, when the jump has already begun, so any later change in x would be the
    // slide running on.
    const float x = pick->transform().position().x;
    step(10);
    EXPECT_TRUE(move->jumping());
    EXPECT_NEAR(pick->transform().position().x, x, 1e-3) << "the slide waits during a jump";
    EXPECT_GT(pick->transform().position().y, 15);
    tap();  // rising: back to the bottom of the curve, rising again
    EXPECT_TRUE(move->jumping());
    // The limit is 5 and not 0 because the tap runs frames of its own, in which the new rise has
    // already started.
    EXPECT_LT(pick->transform().position().y, 5);
    step(40);  // over the top and falling
    // The last tap means something only while the pick is still in the air. If the timing changed
    // so that it had landed, the test should stop here.
    ASSERT_TRUE(move->jumping());
    tap();  // falling: the jump ends on the next frame
    EXPECT_FALSE(move->jumping());
    EXPECT_NEAR(pick->transform().position().y, 0, 1);
}

// ---- Keypad -------------------------------------------------------------------------------------

class KeypadTest : public MiniGameSkipsTest {
protected:
    SecurityMachineHandling* keypad = nullptr;
    // The order matters: the seed is set before the panel opens, as the codes are drawn from it,
    // and the trap is built before the panel, which looks for it on opening.
    void openKeypad(uint64_t seed) {
        vp::random::seed(seed);
        openLevel(4);
        gm->gamePlayTimer = 1000;
        gm->invokeRepeating("checkTimer", 0, 1);
        props();
        panel = vp::engine().instantiate(*vp::resources().loadTemplate("KeypadPanel"), find("Canvas"));
        ui->fetchPanels();
        panel->setActive(true);
        keypad = panel->getComponent<SecurityMachineHandling>();
        step();
    }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        const std::string& list = keypad->random_code->text;
        // Codes are four characters long with one separator between them. A list of 14 characters
        // gives starts 0, 5 and 10, hence three codes. A trailing separator would make it 15 and
        // add an empty fourth entry, which the size check then catches.
        for (size_t at = 0; at <= list.size(); at += 5) out.push_back(list.substr(at, 4));
        return out;
    }
    void type(const std::string& digits) {
        for (char c : digits) keypad->EnterDigit(c - '0');
    }
    bool enterReady() const { return keypad->enter->interactable; }
};

TEST_F(KeypadTest, ThreeFourDigitCodesOneOfWhichOpensTheTrapWithinThreeTries) {
    bool leadingZero = false;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        fresh();
        openKeypad(seed);
        const std::vector<std::string> list = codes();
        ASSERT_EQ(list.size(), 3u) << keypad->random_code->text;
        for (const std::string& c : list) {
            ASSERT_EQ(c.size(), 4u);
            EXPECT_TRUE(std::all_of(c.begin(), c.end(), ::isdigit));
            // The wrong-code test relies on this, since it submits 0000 three times.
            EXPECT_NE(c, "0000");
            leadingZero |= c[0] == '0';
        }
        int right = 0;
        for (const std::string& c : list) {
            if (keypad->over()) break;
            type(c);
            keypad->Enter();
            // The keypad is also over after a third wrong code, so this count alone does not prove
            // a win. The green light on index 0 and the level not having failed settle it.
            right += keypad->over() ? 1 : 0;
        }
        EXPECT_EQ(right, 1);
        EXPECT_TRUE(keypad->access_status[0]->activeSelf());
        EXPECT_FALSE(levelFailed());
        EXPECT_NEAR(spikes->transform().localPosition().y, -1.287f, 1e-4);
        // At least nine seeds are always tried. After that the loop ends as soon as some code has
        // begun with a zero, with 60 seeds as the limit.
        if (seed > 8 && leadingZero) break;
    }
    EXPECT_TRUE(leadingZero) << "a small code keeps its leading zeros";
}

TEST_F(KeypadTest, EnterWaitsForFourDigitsAndTheThirdWrongCodeFailsTheLevel) {
    openKeypad(5);
    EXPECT_FALSE(enterReady());
    type("000");
    EXPECT_FALSE(enterReady());
    keypad->Enter();
    EXPECT_EQ(keypad->total_options, 3) << "three digits submit nothing";
    type("09");  // the fifth digit is ignored, but beeps
    EXPECT_TRUE(enterReady());
    EXPECT_EQ(keypad->code_text->text, "0000");
    // Three digits, then the fourth and the ignored fifth, make five beeps. The early Enter adds
    // none.
    EXPECT_EQ(soundOf(&SoundManager::WireBoardLightBeep), 5);
    EXPECT_EQ(keypad->enter->object()->transform().child(0)->object()->getComponent<vp::Image>()->spriteName(),
              "KeyEnterReady");
    for (int wrong = 1; wrong <= 3; ++wrong) {
        SCOPED_TRACE(wrong);
        // The first try submits the 0000 typed above. The later ones have to enter four digits
        // again, because a rejected code is cleared.
        if (wrong > 1) {
            keypad->EnterDigit(0);
            EXPECT_FALSE(keypad->access_status[1]->activeSelf()) << "the next try's first digit hides the sign";
            type("000");
        }
        keypad->Enter();  // 0000 is never a candidate
        EXPECT_FALSE(enterReady());
        EXPECT_TRUE(keypad->access_status[1]->activeSelf());
        EXPECT_EQ(keypad->over(), wrong == 3);
        EXPECT_EQ(levelFailed(), wrong == 3);
    }
    type("1234");
    EXPECT_EQ(keypad->code_text->text, "0000") << "digits after the end are ignored";
    stepSeconds(2.1);
    EXPECT_FALSE(panel->activeSelf());
    // The spikes have not moved: a failed keypad closes its panel but leaves the trap armed.
    EXPECT_NEAR(spikes->transform().localPosition().y, 0, 1e-4);
}

TEST_F(KeypadTest, TheLevelCountdownRunsOnAndTheKeypadsTimeRunningOutFailsTheLevel) {
    openKeypad(3);
    EXPECT_TRUE(countdownRunning());
    const float level = gm->gamePlayTimer;
    keypad->time_limit = 95.5f;
    // The time is taken from the limit when the panel is enabled, so closing and reopening it puts
    // the new limit into effect.
    panel->setActive(false);
    panel->setActive(true);
    // 95.5 s is shown as whole seconds, 01:35, and three seconds later 92.5 s reads 01:32. The
    // half second keeps both readings away from the edge between two numbers.
    EXPECT_EQ(keypad->timer->text, "01:35");
    stepSeconds(3);
    // The level's countdown moves in whole seconds, so three seconds of play may hold one tick
    // more or fewer.
    EXPECT_NEAR(gm->gamePlayTimer, level - 3, 1.01f) << "the keypad leaves the level countdown running";
    EXPECT_EQ(keypad->timer->text, "01:32");

    // Paused, the keypad's time stands still; resumed, it goes on.
    auto* pause = panel->getComponent<MiniGamePause>();
    pause->Pause();
    EXPECT_TRUE(pause->overlay->activeSelf());
    const float left = keypad->secondsLeft();
    stepSeconds(2);
    EXPECT_FLOAT_EQ(keypad->secondsLeft(), left);
    keypad->EnterDigit(4);  // a key submitted under the overlay types nothing
    EXPECT_EQ(keypad->code_text->text, "");
    pause->Resume();
    EXPECT_EQ(vp::engine().time().timeScale, 1);

    // About 92.5 s were left when the pause began, so 93 more run the time out.
    stepSeconds(93);
    EXPECT_TRUE(keypad->over());
    EXPECT_TRUE(levelFailed());
    EXPECT_EQ(keypad->timer->text, "00:00");
}

TEST_F(KeypadTest, AKeypadClosedUnfinishedByTheTimeUpPanelComesBackFromItsStep) {
    openKeypad(9);
    // Created inactive, as a step is once it has been used up. Whether it becomes active again is
    // what this test watches.
    vp::SceneObject* spikeStep = vp::engine().createObject("SpikeStep", find("LevelRoot/L4"), false);
    spikeStep->addComponent<SpikeTrigger>();
    ui->activatingPanels(6);  // the level's time ran out while the keypad was open
    EXPECT_FALSE(panel->activeSelf());
    // Some frames must pass before the check, because a step armed again too early would only show
    // after an update.
    step(3);
    EXPECT_FALSE(spikeStep->activeSelf()) << "not while the time-up panel offers its second chance";
    ui->activatingPanels(0);  // the second chance: back in play
    step(2);
    EXPECT_TRUE(spikeStep->activeSelf()) << "the step is armed again, so the trap can still be opened";

    fresh();
    openKeypad(9);
    spikeStep = vp::engine().createObject("SpikeStep", find("LevelRoot/L4"), false);
    spikeStep->addComponent<SpikeTrigger>();
    // Pressed once before the 1000 is set and once after it. The keypad must end up won, and
    // winning must not bring the step back.
    keypad->Cash();
    vp::prefs().setInt(keys::kCash, 1000);
    keypad->Cash();
    stepSeconds(2.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(spikeStep->activeSelf()) << "a won keypad leaves its step spent";
}

}  // namespace
}  // namespace vorthane
