/*
 * Plays a timing puzzle driven by two repeating timed calls: startTimer advances tempIndex to move
 * the upper light, and checkTimer takes seconds off timer. cutWire compares tempIndex with
 * currentLightIndex, which getIndex drew from savedValue, and either shows the wrong-cut indicator
 * or draws the next target. The last right cut, a cash payment and a video reward all meet in win,
 * which stops both calls and blinks the lights before TaskDone lets the level go on. Once won_ or
 * lost_ is set, cuts and skips are refused.
 */
#include "story/minigames/wire_board.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/singleton.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/event_system.h"
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/level/game_manager.h"
#include "story/minigames/mini_game_support.h"
#include "story/security/camera_handler.h"

namespace vorthane {

namespace {

constexpr const char* kWho = "WireBoard";
// Sets the target positions, the number keys read and the right cuts needed alike; a change here
// also needs the two key arrays in update changed.
constexpr int kTargets = 5;
constexpr float kBoardSeconds = 180;
constexpr double kLightStep = 2;
constexpr double kBlink = 1;
constexpr double kWrongShown = 3;

void show(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

}  // namespace

void WireBoard::onEnable() {
    won_ = lost_ = false;
    setUnbrokenSprites();
    savedValue.clear();
    for (int i = 0; i < kTargets; ++i) savedValue.push_back(i);
    getIndex();
    activationgLowerLights(currentLightIndex);
    show(wrongWire, false);
    timer = kBoardSeconds;  // before the first tick, which comes in this frame's timed calls
    invokeRepeating("startTimer", 0, kLightStep);
    invokeRepeating("checkTimer", 0, 1);
    minigame::suspendLevelCountdown(kWho);
    // Keyboard and controller: the first wire takes the submit key; the arrows move along.
    if (!wireImages.empty() && wireImages[0]) vp::eventSystem().setSelected(wireImages[0]->object());
}

void WireBoard::onDisable() {
    cancelInvoke("checkTimer");
    cancelInvoke("startTimer");
}

void WireBoard::update() {
    static constexpr std::array<vp::Key, kTargets> kRow = {vp::Key::Alpha1, vp::Key::Alpha2, vp::Key::Alpha3,
                                                           vp::Key::Alpha4, vp::Key::Alpha5};
    static constexpr std::array<vp::Key, kTargets> kPad = {vp::Key::Keypad1, vp::Key::Keypad2, vp::Key::Keypad3,
                                                           vp::Key::Keypad4, vp::Key::Keypad5};
    if (minigame::paused()) return;
    // Two different number keys in one frame make two cuts, the second judged against the target
    // that the first may just have changed.
    for (int i = 0; i < kTargets; ++i)
        if (vp::input().getKeyDown(kRow[i]) || vp::input().getKeyDown(kPad[i])) cutWire(i);
}

bool WireBoard::lightOnTarget() const { return !finished() && tempIndex >= 0 && currentLightIndex == tempIndex; }

void WireBoard::cutWire(int val) {
    if (finished() || minigame::paused()) return;  // blinking, lost or paused: no cut
    // Only the light's position decides whether a cut counts; val merely picks the picture to
    // change. Before the first step tempIndex is -1, which matches none of the targets 0 to 4.
    if (currentLightIndex != tempIndex) {
        stopRoutine("acitvatingWrongWire");  // the indicator stays 3 s after the latest wrong cut
        startRoutine(acitvatingWrongWire(true), "acitvatingWrongWire");
        minigame::playSound(&SoundManager::wrongWireSelection, kWho);
        return;
    }
    if (val >= 0 && static_cast<size_t>(val) < wireImages.size() && static_cast<size_t>(val) < brokenWires.size()) {
        if (vp::Image* wire = wireImages[static_cast<size_t>(val)].get()) wire->sprite = brokenWires[static_cast<size_t>(val)];
    } else {
        vp::log::error("WireBoard: no wire " + std::to_string(val) + " to show cut");
    }
    // From 0, the fifth right cut makes counter 5, and 5 > 4 wins. The return matters: onEnable
    // and the first four cuts have drawn all five targets, so another getIndex would find
    // savedValue empty and log an error.
    ++counter;
    if (counter > kTargets - 1) {
        win();
        return;
    }
    getIndex();
    activationgLowerLights(currentLightIndex);
    minigame::playSound(&SoundManager::rightWireSelection, kWho);
}

void WireBoard::skipWithCash() {
    // Tested before payCash, so a board already decided takes no money.
    if (finished()) return;
    if (!minigame::payCash(cash)) return;
    win();
}

void WireBoard::showRewardedVideo() {
    if (finished()) return;
    vp::Ref<WireBoard> self(this);
    minigame::askForVideo(kWho, [self] {
        if (WireBoard* board = self.get()) board->GiveReward();
    });
}

void WireBoard::GiveReward() {
    PluginsInitialization::isRewarded = true;
    // A video that ends after the board was won, lost or closed skips nothing more.
    if (finished() || !isActiveAndEnabled()) return;
    win();
}

void WireBoard::startTimer() {
    tempIndex += 1;
    // With five lights the index runs 0 to 4 and then, as 5 > 4, back to 0. The cast makes the
    // limit -1 for an empty row, where unsigned arithmetic would wrap to a huge number.
    if (tempIndex > static_cast<int>(upperLights.size()) - 1) tempIndex = 0;
    activatingUpperLights(tempIndex);
    minigame::playSound(&SoundManager::WireBoardLightBeep, kWho);
}

void WireBoard::checkTimer() {
    // Testing before subtracting leaves zero on show for a second: the tick at 0 s leaves 179, the
    // one at 179 s leaves 0, and the one at 180 s fails the level.
    if (timer <= 0) {
        cancelInvoke("checkTimer");
        cancelInvoke("startTimer");  // a lost board stops its light and takes no more cuts
        lost_ = true;
        timer = 0;
        if (vp::Text* text = txt_timer.get()) text->setText("00:00");
        minigame::failLevel(kWho);
        return;
    }
    timer -= 1;
    if (vp::Text* text = txt_timer.get()) text->setText(minigame::countdownText(timer));
}

void WireBoard::TaskDone() {
    minigame::showPlayHud(kWho);
    if (boardType == wireBoardType::LaserBeam) {
        if (GameManager* gm = vp::instanceOr(GameManager::Instance, kWho, "beams left on")) {
            gm->enableSecurityBeam(false);
            show(gm->Level_4_Arrows, false);
        }
    } else {
        CameraHandler::isDetect = true;
    }
    cancelInvoke("checkTimer");
    minigame::resumeLevelCountdown(kWho);
}

void WireBoard::setUnbrokenSprites() {
    for (size_t i = 0; i < wireImages.size(); ++i) {
        vp::Image* wire = wireImages[i].get();
        if (!wire) continue;
        if (i < unBrokenWires.size()) wire->sprite = unBrokenWires[i];
        else vp::log::error("WireBoard: no whole picture for wire " + std::to_string(i));
    }
}

void WireBoard::getIndex() {
    if (savedValue.empty()) {
        vp::log::error("WireBoard: no target left to draw");
        return;
    }
    // Draws without putting back, so no target repeats until onEnable refills the list. From 0 1 2
    // 3 4, an at of 2 gives target 2 and leaves 0 1 3 4, where the same at gives 3.
    const int at = vp::random::range(0, static_cast<int>(savedValue.size()));
    currentLightIndex = savedValue[static_cast<size_t>(at)];
    savedValue.erase(savedValue.begin() + at);
}

void WireBoard::activationgLowerLights(int val) {
    for (size_t i = 0; i < lowerLights.size(); ++i) show(lowerLights[i], static_cast<int>(i) == val);
}

void WireBoard::activatingUpperLights(int val) {
    for (size_t i = 0; i < upperLights.size(); ++i) show(upperLights[i], static_cast<int>(i) == val);
}

void WireBoard::activatingAllLight(bool val) {
    for (size_t i = 0; i < upperLights.size(); ++i) {
        show(upperLights[i], val);
        if (i < lowerLights.size()) show(lowerLights[i], val);
    }
}

void WireBoard::win() {
    won_ = true;
    // Both calls stop before the blink; otherwise the light would keep stepping through it and the
    // countdown could still fail a won board.
    cancelInvoke("startTimer");
    cancelInvoke("checkTimer");
    // Stopping the routine also drops its pending hide, so the indicator has to be hidden
    // directly.
    stopRoutine("acitvatingWrongWire");
    show(wrongWire, false);
    startRoutine(onAllLights(), "onAllLights");
}

// Two blinks of 1 s off and 1 s on, then a last second, put TaskDone 5 s after win.
vp::Routine WireBoard::onAllLights() {
    for (int blink = 0; blink < 2; ++blink) {
        co_await vp::waitSeconds(kBlink);
        activatingAllLight(true);
        minigame::playSound(&SoundManager::WireBoardLightBeep, kWho);
        co_await vp::waitSeconds(kBlink);
        activatingAllLight(false);
    }
    co_await vp::waitSeconds(kBlink);
    TaskDone();
}

vp::Routine WireBoard::acitvatingWrongWire(bool val) {
    show(wrongWire, val);
    co_await vp::waitSeconds(kWrongShown);
    // The hide is a second run with false, under the same name, so a stopRoutine by that name
    // still covers it.
    if (val) startRoutine(acitvatingWrongWire(false), "acitvatingWrongWire");
}

VP_REGISTER(WireBoard) {
    type.base<vp::Behaviour>()
        .VP_FIELD(upperLights)
        .VP_FIELD(lowerLights)
        .VP_FIELD(brokenWires)
        .VP_FIELD(unBrokenWires)
        .VP_FIELD(wireImages)
        .VP_FIELD(counter)
        .VP_FIELD(currentLightIndex)
        .VP_FIELD(savedValue)
        .VP_FIELD(wrongWire)
        .VP_FIELD(txt_timer)
        .VP_FIELD(timer)
        .VP_FIELD(cash)
        .VP_FIELD(boardType)
        .VP_METHOD(cutWire)
        .VP_METHOD(skipWithCash)
        .VP_METHOD(showRewardedVideo)
        .VP_METHOD(GiveReward)
        .VP_METHOD(startTimer)
        .VP_METHOD(checkTimer)
        .VP_METHOD(TaskDone)
        .VP_METHOD(runningLight)
        .VP_METHOD(lightOnTarget);
}

}  // namespace vorthane
