/*
 * Turns the object by RotationSpeed degrees on each fixedUpdate, so its speed follows the physics
 * step and not the frame rate.
 */
#include "story/camera/object_rotator.h"

#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void ObjectRotator::fixedUpdate() {
    vp::Vec3 turn(0.0f);
    // The enum value is the vector index: Y_Axis (1) with speed 3 gives (0, 3, 0).
    turn[static_cast<int>(rotationAxis)] = RotationSpeed;
    transform().rotate(turn, false);
}

VP_REGISTER(RotationAxis) { type.VP_ENUM(X_Axis).VP_ENUM(Y_Axis).VP_ENUM(Z_Axis); }

VP_REGISTER(ObjectRotator) {
    type.base<vp::Behaviour>().field<&ObjectRotator::rotationAxis>("RotationAxis").VP_FIELD(RotationSpeed);
}

}  // namespace vorthane
