/*
 * Opens the keypad panel when the player steps in, then switches its own object off.
 */
#include "story/security/spike_trigger.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"
#include "story/level/ui_manager.h"

namespace vorthane {

namespace {

constexpr int kPanelKeypad = 10;

}  // namespace

void SpikeTrigger::onTriggerEnter(vp::Collider* other) {
    if (!isPlayerCollider(other)) return;
    if (auto* ui = vp::instanceOr(UIManager::Instance, "SpikeTrigger", "keypad not opened"))
        ui->activatingPanels(kPanelKeypad);
    // This runs even when no UIManager was found, so the trigger is used up whether or not the
    // keypad opened.
    object()->setActive(false);
}

VP_REGISTER(SpikeTrigger) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
