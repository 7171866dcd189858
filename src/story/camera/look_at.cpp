/*
 * Re-aims the object at the target's current position on each update; with an empty target the
 * last rotation simply stays.
 */
#include "story/camera/look_at.h"

#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void LookAt::update() {
    if (vp::SceneObject* t = target.get()) transform().lookAt(t->transform().position());
}

VP_REGISTER(LookAt) { type.base<vp::Behaviour>().VP_FIELD(target); }

}  // namespace vorthane
