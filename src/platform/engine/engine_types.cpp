// The registration blocks of the engine's own types: what scene files, buttons and the driver
// may set and call on any object, component or behaviour.
#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

VP_REGISTER(SceneObject) {
    type.method<&SceneObject::setActive>("setActive")
        .field<&SceneObject::name>("name")
        .field<&SceneObject::tag>("tag")
        .field<&SceneObject::layer>("layer");
}

VP_REGISTER(Component) { type.method<&Component::setEnabled>("setEnabled"); }

VP_REGISTER(Behaviour) {
    type.base<Component>()
        .method<static_cast<void (Behaviour::*)(std::string_view)>(&Behaviour::cancelInvoke)>("CancelInvoke")
        .method<static_cast<void (Behaviour::*)(std::string_view)>(&Behaviour::stopRoutine)>("StopCoroutine")
        .method<&Behaviour::stopAllRoutines>("StopAllCoroutines");
}

}  // namespace vp
