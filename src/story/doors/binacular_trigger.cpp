/*
 * When the player enters the trigger, shows the night-vision button and the binacular object, then
 * switches the trigger's own object off so that the pickup happens once. A missing UIManager is
 * logged but does not stop the rest.
 */
#include "story/doors/binacular_trigger.h"

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/ui_manager.h"

namespace vorthane {

void BinacularTrigger::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (UIManager* ui = UIManager::Instance.get()) {
        if (vp::SceneObject* button = ui->btnNightVision.get()) button->setActive(true);
    } else {
        vp::log::error("BinacularTrigger: no UIManager, night-vision button not shown");
    }
    if (vp::SceneObject* b = binacular.get()) b->setActive(true);
    object()->setActive(false);
}

VP_REGISTER(BinacularTrigger) { type.base<vp::Behaviour>().VP_FIELD(binacular); }

}  // namespace vorthane
