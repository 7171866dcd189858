/*
 * Runs a goal marker that acts once per activation. Enabling it clears the reached flag and, for
 * the DoorHandler task, looks up the door component; the player's entry then carries out the
 * chosen task, shows the optional message, raises the scene event and deactivates the marker. The
 * pointer sound is separate from that path and answers moving bodies in general.
 */
#include "story/doors/placement_pointer.h"

#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/doors/door_handler.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"

namespace vorthane {

namespace {

// Takes a pointer to a SoundManager member, so the clip is read only once the manager is known to
// exist.
void playClip(vp::Ref<vp::AudioClip> SoundManager::*clip) {
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "PlacementPointer", "sound skipped"))
        sound->playSoundEffect((sound->*clip).get());
}

// A character or a body with a rigidbody (walls and floors touching the volume are no visitors).
bool isMovingBody(const vp::Collider* other) {
    return other && (dynamic_cast<const vp::CharacterController*>(other) || other->attachedRigidbody());
}

}  // namespace

void PlacementPointer::onEnable() {
    reached_ = false;  // a marker shown again is a new goal
    if (placementPointer != PlacementPointerTasks::DoorHandler) return;
    vp::SceneObject* d = door.get();
    // Overwrites any scene-set value, so `door` alone decides; a null result is logged here and
    // skipped quietly on arrival.
    doorHandler = d ? d->getComponent<DoorHandler>() : nullptr;
    if (!doorHandler) vp::log::error("PlacementPointer: " + object()->name + " has no door to open");
}

void PlacementPointer::onTriggerEnter(vp::Collider* other) {
    const bool player = isPlayerCollider(other);
    if (player && !reached_) {
        // Set before the task runs, so a second player collider or a re-entry from the event
        // cannot repeat it.
        reached_ = true;
        switch (placementPointer) {
            case PlacementPointerTasks::DoorHandler:
                if (DoorHandler* d = doorHandler.get()) {
                    d->islocked = false;
                    d->isOpen = true;
                    d->isPickLock = false;
                    playClip(&SoundManager::gateOpen);
                }
                break;
            case PlacementPointerTasks::Trigger:
                if (GameManager* gm = GameManager::Instance.get()) {
                    gm->taskTrigger = true;
                    gm->checkTask();
                } else {
                    vp::log::error("PlacementPointer: no GameManager, task not set");
                }
                break;
            case PlacementPointerTasks::DoorOpen:
                if (vp::Animator* animator = door ? door->getComponent<vp::Animator>() : nullptr) animator->setEnabled(true);
                else vp::log::error("PlacementPointer: " + object()->name + " has no door animator");
                break;
            case PlacementPointerTasks::None:
                break;
        }
        if (isTextShow) {
            if (UIManager* ui = UIManager::Instance.get()) {
                ui->setCurrentTaskText(msg);
                ui->activatingCurrentTaskText(true);
            }
        }
        abc.invoke();
        // Last step for the player, and it happens even when the task could not be done.
        object()->setActive(false);
    }
    // The sound goes through SoundManager, so it is still requested after the marker has been
    // deactivated.
    if (isMovingBody(other)) playClip(&SoundManager::PointerSound);
}

VP_REGISTER(PlacementPointerTasks) { type.VP_ENUM(DoorOpen).VP_ENUM(Trigger).VP_ENUM(DoorHandler).VP_ENUM(None); }

VP_REGISTER(PlacementPointer) {
    type.base<vp::Behaviour>()
        .VP_FIELD(placementPointer)
        .VP_FIELD(door)
        .VP_FIELD(doorHandler)
        .VP_FIELD(isTextShow)
        .VP_FIELD(msg)
        .VP_FIELD(abc);
}

}  // namespace vorthane
