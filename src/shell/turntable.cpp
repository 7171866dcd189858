/*
 * Adds a small turn to the object's rotation on every update, measured in unscaled time.
 */
#include "shell/turntable.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void Turntable::update() {
    // Each turn builds on the last rotation, so one non-finite step would spoil it for good.
    if (!std::isfinite(degreesPerSecond)) return;
    const float step = degreesPerSecond * static_cast<float>(vp::engine().time().unscaledDeltaTime);
    vp::Transform& t = object()->transform();
    // Multiplying on the left turns about the parent's vertical, even when the object itself is
    // tilted.
    t.setLocalRotation(vp::eulerToQuat(vp::Vec3(0, step, 0)) * t.localRotation());
}

VP_REGISTER(Turntable) { type.base<vp::Behaviour>().VP_FIELD(degreesPerSecond); }

}  // namespace vorthane
