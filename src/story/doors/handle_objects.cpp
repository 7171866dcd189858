/*
 * Applies one fixed visibility to a list of objects on enable, on disable or both.
 */
#include "story/doors/handle_objects.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void HandleObjects::onEnable() {
    if (useOnEnable) apply();
}

void HandleObjects::onDisable() {
    // The same `show` value is used here, so disabling does not undo what enabling did.
    if (useOnDisable) apply();
}

void HandleObjects::apply() {
    for (const auto& o : objectsToHide)
        if (vp::SceneObject* obj = o.get()) obj->setActive(show);
}

VP_REGISTER(HandleObjects) {
    type.base<vp::Behaviour>().VP_FIELD(useOnEnable).VP_FIELD(useOnDisable).VP_FIELD(show).VP_FIELD(objectsToHide);
}

}  // namespace vorthane
