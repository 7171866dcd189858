/*
 * Orbits the camera in two steps per frame. update turns the input axes into zoom, height and
 * angle, and lateUpdate builds the position from these and the target's transform. Placing it in
 * the late step lets it follow where the target ended up in that frame.
 */
#include "story/camera/camera_controller.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void CameraController::update() {
    const vp::Input& in = vp::input();
    // Frame time in sixtieths of a second: 1 at 60 frames a second, 2 at 30, so a held axis moves
    // the camera at the same rate at either.
    const float f = static_cast<float>(vp::engine().time().deltaTime) * 60.0f;
    currentZoom = std::clamp(currentZoom - in.getAxis("Mouse ScrollWheel") * speedZoom * f, minZoom, maxZoom);
    currentHeight = std::clamp(currentHeight + in.getAxis("Vertical") * speedHeight * f, minHeight, maxHeight);
    angle -= in.getAxis("Horizontal") * rightLeftSpeed * f;
}

void CameraController::lateUpdate() {
    vp::SceneObject* t = target.get();
    if (!t) return;
    const vp::Vec3 pivot = t->transform().position();
    vp::Vec3 fwd = t->transform().forward();
    // Only the horizontal part of the forward vector is used, so height comes from currentHeight
    // alone. With the target at the origin facing +z, zoom 5 and height 6 give (0, 6, -5); an
    // angle of 180 then brings it to (0, 6, 5).
    vp::Vec3 behind(pivot.x - fwd.x * currentZoom, pivot.y + currentHeight, pivot.z - fwd.z * currentZoom);
    // Turned about the vertical through the target by `angle`.
    const vp::Vec3 offset = vp::eulerToQuat(vp::Vec3(0, angle, 0)) * (behind - pivot);
    transform().setPosition(pivot + offset);
    transform().lookAt(pivot + vp::Vec3(0, RotationX, 0));
}

VP_REGISTER(CameraController) {
    type.base<vp::Behaviour>()
        .VP_FIELD(target).VP_FIELD(angle).VP_FIELD(RotationX).VP_FIELD(rightLeftSpeed)
        .VP_FIELD(currentZoom).VP_FIELD(minZoom).VP_FIELD(maxZoom).VP_FIELD(speedZoom)
        .VP_FIELD(currentHeight).VP_FIELD(minHeight).VP_FIELD(maxHeight).VP_FIELD(speedHeight);
}

}  // namespace vorthane
