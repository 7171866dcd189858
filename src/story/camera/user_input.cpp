/*
 * Turns targetObj by the pointer's movement since the last reading. InitPos holds that last
 * position and is moved up after each turn, so each step covers only new movement and the steps
 * add up to the whole drag. IsMouse selects one source, and the other is then not read at all.
 */
#include "story/camera/user_input.h"

#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void UserInput::update() {
    const vp::Input& in = vp::input();
    if (IsMouse) {
        // The frame the button goes down only remembers where, so the object does not jump.
        if (in.mouseButtonDown(0)) {
            InitPos = in.mousePosition();
        } else if (in.mouseButton(0)) {
            Difference = InitPos - in.mousePosition();
            rotateBy(Difference / 50.0f);
            InitPos = in.mousePosition();
        }
        return;
    }
    if (in.touchCount() < 1) return;
    const vp::Touch t = in.touch(0);
    // A new touch only sets the starting point; otherwise the first move would be measured from
    // where the previous drag ended.
    if (t.phase == vp::TouchPhase::Began) {
        InitPos = t.position;
    } else if (t.phase == vp::TouchPhase::Moved) {
        Difference = InitPos - t.position;
        rotateBy(Difference / 50.0f);
        InitPos = t.position;
    }
}

void UserInput::rotateBy(vp::Vec2 d) {
    vp::SceneObject* o = targetObj.get();
    if (!o) return;
    vp::Transform& t = o->transform();
    // Multiplying on the left turns about the world axis, whatever way the object already faces.
    // Dragging 50 pixels towards larger x gives d.x = -1, so at the default speed of 10 the turn
    // is -10 degrees. With both axes on, this turn is applied before the one about x.
    if (XAxis) t.setRotation(glm::angleAxis(glm::radians(d.x * RotationSpeed), vp::Vec3(0, 1, 0)) * t.rotation());
    if (YAxis) t.setRotation(glm::angleAxis(glm::radians(-d.y * RotationSpeed), vp::Vec3(1, 0, 0)) * t.rotation());
}

VP_REGISTER(UserInput) {
    type.base<vp::Behaviour>().VP_FIELD(targetObj).VP_FIELD(RotationSpeed).VP_FIELD(XAxis).VP_FIELD(YAxis).VP_FIELD(IsMouse);
}

}  // namespace vorthane
