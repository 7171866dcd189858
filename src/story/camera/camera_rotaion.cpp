/*
 * Turns a pointer drag into yaw and pitch, and keeps the camera behind the target along that view.
 * update saves the pointer and the angles at the press, and UpdatePosition works out new angles
 * from that pair while the button is held. lateUpdate places the camera from the current angles,
 * with or without a drag.
 */
#include "story/camera/camera_rotaion.h"

#include <algorithm>

#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/event_system.h"

namespace vorthane {

namespace {

constexpr float kPitchLimit = 80.0f;  // past this the view would turn over

}  // namespace

void CameraRotaion::update() {
    const vp::Input& in = vp::input();
    if (in.mouseButtonDown(0)) {
        // A press on a HUD control belongs to the control.
        if (vp::eventSystem().isPointerOverUI(-1)) return;
        // Pointer and angles are saved together because each drag step is measured from the press,
        // not from the last frame. Moving the pointer back to where it started restores the first
        // view.
        firstpoint = in.mousePosition();
        xAngTemp = xAngle;
        yAngTemp = yAngle;
        isUpdatePosition = true;
    } else if (in.mouseButtonUp(0) || !in.mouseButton(0)) {
        // Testing for a button that is not held also ends a drag whose release was not seen here.
        isUpdatePosition = false;
    } else if (isUpdatePosition) {
        UpdatePosition();
    }
}

void CameraRotaion::UpdatePosition() {
    const vp::Input& in = vp::input();
    secondpoint = in.mousePosition();
    // On a screen 1920 wide, 480 pixels to the right add 480 * 180 / 1920 = 45 degrees. The lower
    // bound of 1 prevents division by zero.
    xAngle = xAngTemp + (secondpoint.x - firstpoint.x) * 180.0f / static_cast<float>(std::max(in.screenWidth(), 1));
    yAngle = std::clamp(yAngTemp + (secondpoint.y - firstpoint.y) * -90.0f / static_cast<float>(std::max(in.screenHeight(), 1)),
                        -kPitchLimit, kPitchLimit);
    transform().setRotation(vp::eulerToQuat(vp::Vec3(yAngle, xAngle, 0)));
}

void CameraRotaion::lateUpdate() {
    vp::SceneObject* t = target.get();
    if (!t) return;
    const vp::Quat view = vp::eulerToQuat(vp::Vec3(yAngle, xAngle, 0));
    // The view's forward offset is subtracted to put the camera behind. With both angles 0, the
    // default distances and a target at the origin, it sits at (0, 5, -5).
    transform().setPositionAndRotation(
        t->transform().position() + vp::Vec3(0, currentHeight, 0) - view * vp::Vec3(0, 0, currentZoom), view);
}

VP_REGISTER(CameraRotaion) {
    type.base<vp::Behaviour>()
        .VP_FIELD(target).VP_FIELD(xAngle).VP_FIELD(yAngle).VP_FIELD(xAngTemp).VP_FIELD(yAngTemp)
        .VP_FIELD(currentZoom).VP_FIELD(currentHeight).VP_METHOD(UpdatePosition).VP_METHOD(dragging);
}

}  // namespace vorthane
