/*
 * Runs one attempt at a lock, from opening the panel to a win or a loss. A win comes through
 * checkCounter, the cash skip or the video, which meet in startBolt; fixedUpdate then slides the
 * bolt and calls unlockCurrentDoor at its end. A loss comes from checkTimer. `unlocking_` and
 * `lost_` stay set until the panel opens again, so a finished attempt takes no second result,
 * while `isMove` is true only as the bolt slides.
 */
#include "story/minigames/pick_lock.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/physics/collider_2d.h"
#include "platform/reflect/registry.h"
#include "platform/ui/event_system.h"
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/doors/door_handler.h"
#include "story/doors/door_manager.h"
#include "story/level/ui_manager.h"
#include "story/minigames/mini_game_support.h"
#include "story/minigames/lock_push_triggers.h"
#include "story/minigames/move.h"

namespace vorthane {

namespace {

constexpr const char* kWho = "PickLock";
constexpr int kPins = 5;
constexpr float kLockSeconds = 90;
constexpr vp::Vec2 kBoltClosed{108, 0};
constexpr float kBoltOpen = 230;
// The slide closes in on 230 without reaching it, so passing 228 counts as arrival.
constexpr float kBoltArrived = 228;
constexpr float kBoltRate = 2;

}  // namespace

void PickLock::onEnable() {
    // The flags start over, but `counter` does not: pins raised earlier still count.
    isMove = unlocking_ = lost_ = false;
    if (vp::SceneObject* bolt = UnlockImage.get()) minigame::setLocalPosition(bolt, kBoltClosed);
    else vp::log::error("PickLock: no bolt picture, the lock opens unseen");
    minigame::suspendLevelCountdown(kWho);
    timer = kLockSeconds;  // before the first tick, which comes in this frame's timed calls
    invokeRepeating("checkTimer", 0, 1);
    if (Move* pick = move.get()) pick->setEnabled(true);
    else vp::log::error("PickLock: no pick, the lock cannot be picked");
    // update only clears a selection inside this panel; one left elsewhere from before the opening
    // is dropped here.
    vp::eventSystem().setSelected(nullptr);
}

void PickLock::onDisable() { cancelInvoke("checkTimer"); }

void PickLock::update() {
    // The jump keys are the submit keys: a selected skip button would be bought by a jump.
    vp::SceneObject* selected = vp::eventSystem().selected();
    if (selected && selected->transform().isChildOf(&object()->transform())) vp::eventSystem().setSelected(nullptr);
}

void PickLock::fixedUpdate() {
    if (!isMove) return;
    vp::SceneObject* bolt = UnlockImage.get();
    if (!bolt) {
        isMove = false;
        unlockCurrentDoor();
        return;
    }
    const float step = static_cast<float>(vp::engine().time().fixedDeltaTime);
    vp::Vec2 p = minigame::localPosition(bolt);
    // Each step covers a share of the distance left: with a 0.02 s step that is 4%, so the first
    // goes from 108 to 112.88, and 228 is passed after about 2 s. The clamp stops a long step from
    // overshooting.
    p.x += (kBoltOpen - p.x) * std::clamp(kBoltRate * step, 0.0f, 1.0f);
    p.y = 0;
    minigame::setLocalPosition(bolt, p);
    if (p.x > kBoltArrived) {
        minigame::playSound(&SoundManager::gateOpen, kWho);
        isMove = false;
        unlockCurrentDoor();
    }
}

void PickLock::checkCounter() {
    ++counter;
    if (counter > kPins - 1 && !finished()) {
        startBolt();
        minigame::playSound(&SoundManager::gateOpen, kWho);
    }
}

void PickLock::unlockCurrentDoor() {
    // The player is put back in play before the door is looked up, so a missing door cannot leave
    // the level without its countdown.
    minigame::showPlayHud(kWho);
    minigame::resumeLevelCountdown(kWho);
    DoorManager* doors = vp::instanceOr(DoorManager::Instance, kWho, "no door opened");
    DoorHandler* door = doors ? doors->activeDoor.get() : nullptr;
    if (!door) {
        if (doors) vp::log::error("PickLock: no door entered, none opened");
        return;
    }
    door->remainOpen = true;
    door->islocked = false;
    door->isOpen = true;
    // Picked for good: the door no longer asks for the lock pick when the player comes back.
    door->isPickLock = false;
    if (UIManager* ui = UIManager::Instance.get()) ui->doorButtonActivation(false);
}

void PickLock::skipWithCash() {
    // Tested before payCash, so a finished lock costs nothing.
    if (finished()) return;
    if (!minigame::payCash(cash)) return;
    startBolt();
    minigame::playSound(&SoundManager::gateOpen, kWho);
}

void PickLock::showRewardedVideo() {
    if (finished()) return;
    // The video can end after this panel is gone; the handle is then empty and the callback does
    // nothing.
    vp::Ref<PickLock> self(this);
    minigame::askForVideo(kWho, [self] {
        if (PickLock* lock = self.get()) lock->GiveReward();
    });
}

void PickLock::GiveReward() {
    // Set before the test, so a watched video counts as paid even when it comes too late to open
    // the lock.
    PluginsInitialization::isRewarded = true;
    if (finished() || !isActiveAndEnabled()) return;  // a late video opens nothing more
    startBolt();
}

void PickLock::checkTimer() {
    // The zero is shown for one tick before the loss: the first tick, at 0 s, makes 89, the one at
    // 89 s makes 0, and the one at 90 s fails the level.
    if (timer <= 0) {
        cancelInvoke("checkTimer");
        lost_ = true;
        timer = 0;
        if (vp::Text* text = txt_timer.get()) text->setText("00:00");
        stopPick();
        minigame::failLevel(kWho);
        return;
    }
    timer -= 1;
    if (vp::Text* text = txt_timer.get()) text->setText(minigame::countdownText(timer));
}

bool PickLock::pickUnderPin() const {
    const Move* pick = move.get();
    const auto* tip = pick ? pick->object()->getComponent<vp::Collider2D>() : nullptr;
    if (!tip) return false;
    const vp::ScreenRect t = tip->screenRect();
    for (LockPushTriggers* pin : object()->getComponentsInChildren<LockPushTriggers>()) {
        const auto* box = pin->object()->getComponent<vp::Collider2D>();
        if (!box || pin->done() || pin->isMove) continue;
        const vp::ScreenRect r = box->screenRect();
        // Only the width counts: a tip from 100 to 110 is under a pin from 95 to 115, and one from
        // 110 to 120 is not.
        if (t.min.x >= r.min.x && t.max.x <= r.max.x) return true;
    }
    return false;
}

void PickLock::startBolt() {
    unlocking_ = true;
    stopPick();
    // Won: the countdown stops, so the 2 s of the bolt cannot run the time out.
    cancelInvoke("checkTimer");
    isMove = true;
}

void PickLock::stopPick() {
    if (Move* pick = move.get()) pick->setEnabled(false);
}

VP_REGISTER(PickLock) {
    type.base<vp::Behaviour>()
        .VP_FIELD(UnlockImage)
        .VP_FIELD(counter)
        .VP_FIELD(move)
        .VP_FIELD(txt_timer)
        .VP_FIELD(timer)
        .VP_FIELD(cash)
        .VP_METHOD(checkCounter)
        .VP_METHOD(unlockCurrentDoor)
        .VP_METHOD(skipWithCash)
        .VP_METHOD(showRewardedVideo)
        .VP_METHOD(GiveReward)
        .VP_METHOD(checkTimer)
        .VP_METHOD(pickUnderPin)
        .VP_METHOD(boltMoving);
}

}  // namespace vorthane
