/*
 * Turns the player's arrival into a completion check on the level manager, then retires the
 * trigger.
 */
#include "story/doors/level_complete_trigger.h"

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/game_manager.h"

namespace vorthane {

void LevelCompleteTrigger::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (auto* gm = vp::instanceOr(GameManager::Instance, "LevelCompleteTrigger", "")) {
        // The flag must be set first, because checkTask compares it with the level's isTrigger.
        gm->taskTrigger = true;
        gm->checkTask();
    }
    object()->setActive(false);
}

VP_REGISTER(LevelCompleteTrigger) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
