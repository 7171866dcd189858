/*
 * Adds pointer movement to two stored angles and rebuilds the object's local rotation from them on
 * each update.
 */
#include "brawl/stage/first_person_camera_rotation_nc.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void FirstPersonCameraRotationNC::awake() { instance = this; }

void FirstPersonCameraRotationNC::update() {
    const vp::Input& in = vp::input();
    // The stored total is clamped, so movement past the limit is not saved up: 87 plus an input of
    // 3 at sensitivity 2 gives 93, kept as 88, and turning back takes effect at once.
    rotation_.x = std::clamp(rotation_.x + in.getAxis("Mouse X") * sensitivity_, -xRotationLimit_, xRotationLimit_);
    rotation_.y = std::clamp(rotation_.y + in.getAxis("Mouse Y") * sensitivity_, -yRotationLimit_, yRotationLimit_);
    const vp::Quat yaw = glm::angleAxis(glm::radians(rotation_.x), vp::Vec3(0, 1, 0));
    const vp::Quat pitch = glm::angleAxis(glm::radians(rotation_.y), vp::Vec3(-1, 0, 0));
    // Pitch is applied inside yaw, which keeps roll from building up.
    object()->transform().setLocalRotation(yaw * pitch);
}

VP_REGISTER(FirstPersonCameraRotationNC) {
    type.base<vp::Behaviour>().VP_STATIC(instance).VP_METHOD(Sensitivity).VP_METHOD(setSensitivity).VP_METHOD(angles);
}

}  // namespace vorthane
