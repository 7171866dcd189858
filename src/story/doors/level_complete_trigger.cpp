#include "story/doors/level_complete_trigger.h"

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/game_manager.h"

namespace vorthane {

void LevelCompleteTrigger::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->taskTrigger = true;
        gm->checkTask();
    } else {
        vp::log::error("LevelCompleteTrigger: no GameManager");
    }
    object()->setActive(false);
}

VP_REGISTER(LevelCompleteTrigger) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
