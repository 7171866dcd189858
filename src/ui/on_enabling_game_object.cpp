/*
 * Ties two objects to this component's enable and disable hooks. The references are independent:
 * either may be empty, and neither hook undoes what the other did.
 */
#include "ui/on_enabling_game_object.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void OnEnablingGameObject::onEnable() {
    if (vp::SceneObject* o = ObjectToDisable.get()) o->setActive(false);
}

void OnEnablingGameObject::onDisable() {
    if (vp::SceneObject* o = ObjectToEnable.get()) o->setActive(true);
}

VP_REGISTER(OnEnablingGameObject) { type.base<vp::Behaviour>().VP_FIELD(ObjectToDisable).VP_FIELD(ObjectToEnable); }

}  // namespace vorthane
