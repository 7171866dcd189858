/*
 * Orbits its object around another one by applying one small turn per update.
 */
#include "brawl/stage/rotate_cam.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/reflect/registry.h"

namespace vorthane {

void RotateCam::update() {
    if (!obj) return;
    vp::Transform& t = object()->transform();
    const vp::Vec3 centre = obj->transform().position();
    const vp::Quat q = glm::angleAxis(glm::radians(angle), vp::Vec3(0, 1, 0));
    // Offset and orientation get the same turn, which keeps distance and relative view: at 90
    // degrees an offset of (1, 0, 0) becomes (0, 0, -1).
    t.setPositionAndRotation(centre + q * (t.position() - centre), q * t.rotation());
}

VP_REGISTER(RotateCam) { type.base<vp::Behaviour>().VP_FIELD(obj).VP_FIELD(angle); }

}  // namespace vorthane
