/*
 * Moves one lock pin: a touch by the tagged pick starts it rising, update eases its local y
 * towards 0, and past a threshold it reports once to the PickLock above it. isMove drives the
 * motion, while isDone guards the count and silences later touches.
 */
#include "story/minigames/lock_push_triggers.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/collider_2d.h"
#include "platform/reflect/registry.h"
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/minigames/mini_game_support.h"
#include "story/minigames/pick_lock.h"

namespace vorthane {

namespace {

constexpr const char* kWho = "LockPushTriggers";
constexpr const char* kPickTag = "Liver";
constexpr float kCountedAbove = -2;

}  // namespace

void LockPushTriggers::onEnable() {
    // isDone is left alone, so a pin that was counted stays counted when enabled again.
    isMove = false;
    rect = object()->getComponent<vp::UIRect>();
    pickLock = object()->getComponentInParent<PickLock>();
    if (!pickLock) vp::log::error("LockPushTriggers: no PickLock above " + object()->name + ", the pin counts for nothing");
}

void LockPushTriggers::onTriggerEnter2D(vp::Collider2D* other) {
    if (!other || !other->object()->compareTag(kPickTag)) return;
    if (isDone) return;  // a set pin stays set and silent
    isMove = true;
    minigame::playSound(&SoundManager::nobUp, kWho);
}

void LockPushTriggers::update() {
    if (!isMove) return;
    const float dt = static_cast<float>(vp::engine().time().deltaTime);
    vp::Vec2 p = minigame::localPosition(object());
    // With speed 6 and a 0.02 second frame, y = -50 covers 0.12 of the way and lands on -44; the
    // clamp keeps a long frame from passing 0.
    p.y += (0 - p.y) * std::clamp(speed * dt, 0.0f, 1.0f);
    minigame::setLocalPosition(object(), p);
    if (!isDone && p.y > kCountedAbove) {
        // Set before the call, so done() is already true while the lock checks its pins.
        isDone = true;
        if (PickLock* lock = pickLock.get()) lock->checkCounter();
    }
}

VP_REGISTER(LockPushTriggers) {
    type.base<vp::Behaviour>().VP_FIELD(speed).VP_FIELD(pickLock).VP_FIELD(isMove).VP_METHOD(done);
}

}  // namespace vorthane
