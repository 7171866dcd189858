/*
 * Runs a timed hide each time the component is enabled, and offers a separate call that hides the
 * level manager's arrows.
 */
#include "ui/disable_after_time.h"

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/level/game_manager.h"  // meets: GameManager's singleton

namespace vorthane {

void DisableAfterTime::onEnable() { startRoutine(disableLater(), "disableLater"); }

vp::Routine DisableAfterTime::disableLater() {
    co_await vp::waitSeconds(disableTimer);
    vp::Ref<vp::SceneObject> other = OtherObjectToDisable;  // kept before this object goes away
    // No co_await follows, so the steps below run in the same resumption, right after this object
    // is hidden.
    object()->setActive(false);
    if (vp::SceneObject* o = other.get()) {
        // With another object to hide, the task check is left out; the two outcomes exclude each
        // other.
        o->setActive(false);
    } else if (auto* gm = vp::instanceOr(GameManager::Instance, "DisableAfterTime", "task check skipped")) {
        gm->checkTask();
    }
}

void DisableAfterTime::Level_4_Arrows_off() {
    GameManager* gm = vp::instanceOr(GameManager::Instance, "DisableAfterTime", "arrows not hidden");
    if (!gm) return;
    if (vp::SceneObject* arrows = gm->Level_4_Arrows.get()) arrows->setActive(false);
}

VP_REGISTER(DisableAfterTime) {
    type.base<vp::Behaviour>().VP_FIELD(disableTimer).VP_FIELD(OtherObjectToDisable).VP_METHOD(Level_4_Arrows_off);
}

}  // namespace vorthane
