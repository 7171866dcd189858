/*
 * Adds up mouse movement in `rotation` and rebuilds the local rotation from those totals on each
 * update, so whatever else turned the object locally is overwritten. The newest object to wake
 * holds the shared `instance`.
 */
#include "story/camera/first_person_camera_rotation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void FirstPersonCameraRotation::awake() { instance = this; }

void FirstPersonCameraRotation::onDestroy() {
    // If a later object has taken the slot, this one leaves it alone.
    if (instance.get() == this) instance = nullptr;
}

void FirstPersonCameraRotation::setSensitivity(float value) {
    if (!std::isfinite(value) || value <= 0) {
        vp::log::error("FirstPersonCameraRotation: refused sensitivity " + std::to_string(value));
        return;
    }
    sensitivity = value;
}

void FirstPersonCameraRotation::update() {
    const vp::Input& in = vp::input();
    // At sensitivity 2, an axis value of 0.5 adds 1 degree; from 87.5 the sum of 88.5 stops at 88.
    rotation.x = std::clamp(rotation.x + in.getAxis("Mouse X") * sensitivity, -xRotationLimit, xRotationLimit);
    rotation.y = std::clamp(rotation.y + in.getAxis("Mouse Y") * sensitivity, -yRotationLimit, yRotationLimit);
    const vp::Quat yaw = glm::angleAxis(glm::radians(rotation.x), vp::Vec3(0, 1, 0));
    const vp::Quat pitch = glm::angleAxis(glm::radians(rotation.y), vp::Vec3(-1, 0, 0));
    // Pitch is applied first and yaw then turns about the upright axis, which keeps the view from
    // rolling.
    transform().setLocalRotation(yaw * pitch);
}

VP_REGISTER(FirstPersonCameraRotation) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(instance)
        .VP_METHOD(Sensitivity)
        .VP_METHOD(setSensitivity)
        .VP_METHOD(angles);
}

}  // namespace vorthane
