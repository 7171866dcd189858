/*
 * Shows the HUD's warning object when the player enters the volume.
 */
#include "story/security/warning_trigger_script.h"

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/ui_manager.h"

namespace vorthane {

void WarningTriggerScript::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    UIManager* ui = UIManager::Instance.get();
    if (!ui) {
        vp::log::error("WarningTriggerScript: no UIManager, warning not shown");
        return;
    }
    // Nothing here hides the warning or disables the trigger, so entering again simply activates
    // it again.
    if (vp::SceneObject* warning = ui->WarningText.get()) warning->setActive(true);
}

VP_REGISTER(WarningTriggerScript) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
