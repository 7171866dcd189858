#include "story/security/spike_trigger.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/ui_manager.h"

namespace vorthane {

namespace {

constexpr int kPanelKeypad = 10;

}  // namespace

void SpikeTrigger::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (UIManager* ui = UIManager::Instance.get()) ui->activatingPanels(kPanelKeypad);
    else vp::log::error("SpikeTrigger: no UIManager, keypad not opened");
    object()->setActive(false);
}

VP_REGISTER(SpikeTrigger) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
