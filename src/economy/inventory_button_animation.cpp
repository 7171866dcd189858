/*
 * Gates a button's animator on story progress: each time the object is enabled, the stored level
 * count decides whether the animator is switched on.
 */
#include "economy/inventory_button_animation.h"

#include "platform/animation/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

void InventoryButtonAnimation::onEnable() {
    // A stored 3 is the first value that passes.
    if (vp::prefs().getInt(keys::kLevels) <= 2) return;
    if (auto* animator = object()->getComponent<vp::Animator>()) animator->setEnabled(true);
    else vp::log::error("InventoryButtonAnimation: no animator on " + object()->name);
}

VP_REGISTER(InventoryButtonAnimation) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
