/*
 * Shows and hides a screen by switching scene objects on and off, while shown_ records the state
 * separately.
 */
#include "platform/fighting/fight_screen.h"

#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

void FightScreen::OnShow() {
    shown_ = true;
    object()->setActive(true);
    if (SceneObject* v = view.get()) v->setActive(true);
}

void FightScreen::OnHide() {
    shown_ = false;
    SceneObject* v = view.get();
    // With a separate view only the view goes off and the screen's own object stays active;
    // otherwise the whole object is switched off.
    if (v && v != object()) v->setActive(false);
    else object()->setActive(false);
}

void FightScreen::DoFixedUpdate(InputBits, InputBits, InputBits, InputBits) {}

FightManager* FightScreen::manager(const char* what) const {
    return instanceOr(FightManager::Instance, "FightScreen", what);
}

VP_REGISTER(FightScreen) {
    type.base<Behaviour>().VP_FIELD(view).VP_METHOD(OnShow).VP_METHOD(OnHide);
}

}  // namespace vp::fighting
