/*
 * Slides a door between two heights and decides when it should open. The trigger callbacks,
 * doorClose and DoorManager::openDoor only change flags; update() reads them and does the moving.
 * Entering an ordinary door opens it and schedules doorClose, while a pick-lock door only offers
 * its button and waits for openDoor. That call finds its door through activeDoor, which is
 * recorded on entry.
 */
#include "story/doors/door_handler.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "shell/level_selection.h"  // meets: LevelSelection's chosen level (a program-wide static)
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/doors/door_manager.h"
#include "story/level/ui_manager.h"

namespace vorthane {

namespace {

constexpr float kOpenY = 100.0f;
constexpr float kClosedY = 0.0f;
constexpr double kCloseDelay = 2.0;

}  // namespace

// Checks the collider's own object first, then its rigidbody's, so an untagged collider on a limb
// still counts when the body carries the tag. Null gives false.
bool isTaggedCollider(const vp::Collider* other, std::string_view tag) {
    if (!other || !other->object()) return false;
    if (other->object()->compareTag(tag)) return true;
    const vp::Rigidbody* body = other->attachedRigidbody();
    return body && body->object() && body->object()->compareTag(tag);
}

bool isPlayerCollider(const vp::Collider* other) { return isTaggedCollider(other, "Player"); }

void DoorHandler::onEnable() { isOpen = false; }

void DoorHandler::update() {
    // The lock wins over any request to open: the flag is cleared before the target height is
    // chosen.
    if (islocked) isOpen = false;
    const float target = isOpen ? kOpenY : kClosedY;
    vp::Transform& t = object()->transform();
    vp::Vec3 p = t.localPosition();
    const float dt = std::clamp(static_cast<float>(vp::engine().time().deltaTime), 0.0f, 1.0f);
    // Covers a share dt of the remaining distance, so the door slows as it arrives: from 0 towards
    // 100 with dt 0.02 it reaches 2, then 3.96. The clamp to 1 keeps a long frame from
    // overshooting.
    p.y += (target - p.y) * dt;
    t.setLocalPosition(p);
}

void DoorHandler::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (LevelSelection::levelNumber == 0) return;  // the first level's doors ignore the player
    if (isPickLock) {
        if (auto* ui = vp::instanceOr(UIManager::Instance, "DoorHandler", "door button not shown"))
            ui->doorButtonActivation(true);
    } else {
        isOpen = true;
        cancelInvoke("doorClose");  // the 2 s count from the latest entry, not from an earlier one
        // A door that remains open gets no timer, and the cancel above has already dropped an
        // earlier one.
        if (!remainOpen) invoke("doorClose", kCloseDelay);
        if (auto* sound = vp::instanceOr(SoundManager::Instance, "DoorHandler", "gate sound skipped"))
            sound->playSoundEffect(sound->gateOpen.get());
    }
    // Recorded for both kinds of door, and not cleared on exit, so openDoor still has its target
    // after the player steps out.
    if (auto* doors = vp::instanceOr(DoorManager::Instance, "DoorHandler", "active door not kept"))
        doors->activeDoor = this;
}

void DoorHandler::onTriggerExit(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (UIManager* ui = UIManager::Instance.get()) ui->doorButtonActivation(false);
}

void DoorHandler::setLockBool(bool val) { islocked = val; }

void DoorHandler::doorClose() { isOpen = false; }

VP_REGISTER(DoorHandler) {
    type.base<vp::Behaviour>()
        .VP_FIELD(doorNumber)
        .VP_FIELD(islocked)
        .VP_FIELD(isOpen)
        .VP_FIELD(remainOpen)
        .VP_FIELD(isPickLock)
        .VP_METHOD(setLockBool)
        .VP_METHOD(doorClose);
}

}  // namespace vorthane
