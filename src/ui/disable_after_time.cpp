#include "ui/disable_after_time.h"

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "story/level/game_manager.h"  // meets: GameManager's singleton

namespace vorthane {

void DisableAfterTime::onEnable() { startRoutine(disableLater(), "disableLater"); }

vp::Routine DisableAfterTime::disableLater() {
    co_await vp::waitSeconds(disableTimer);
    vp::Ref<vp::SceneObject> other = OtherObjectToDisable;  // kept before this object goes away
    object()->setActive(false);
    if (vp::SceneObject* o = other.get()) {
        o->setActive(false);
    } else if (GameManager* gm = GameManager::Instance.get()) {
        gm->checkTask();
    } else {
        vp::log::error("DisableAfterTime: no GameManager, task check skipped");
    }
}

void DisableAfterTime::Level_4_Arrows_off() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        vp::log::error("DisableAfterTime: no GameManager, arrows not hidden");
        return;
    }
    if (vp::SceneObject* arrows = gm->Level_4_Arrows.get()) arrows->setActive(false);
}

VP_REGISTER(DisableAfterTime) {
    type.base<vp::Behaviour>().VP_FIELD(disableTimer).VP_FIELD(OtherObjectToDisable).VP_METHOD(Level_4_Arrows_off);
}

}  // namespace vorthane
