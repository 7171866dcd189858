// UserInput: drag to turn an object. A drag of 50 pixels turns `targetObj` by `RotationSpeed`
// degrees about the world vertical (XAxis) and / or the world right axis (YAxis) through its own
// position; from the mouse (IsMouse) or the first touch.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace vorthane {

class UserInput : public vp::Behaviour {
public:
    // The object turned.
    vp::Ref<vp::SceneObject> targetObj;
    // Degrees per 50 pixels dragged.
    float RotationSpeed = 10;
    // Turn about the vertical axis, about the horizontal axis.
    bool XAxis = false;
    bool YAxis = false;
    // Read the mouse; otherwise the first touch.
    bool IsMouse = false;

    // Reads the drag and turns the object.
    void update() override;

private:
    void rotateBy(vp::Vec2 d);
    vp::Vec2 InitPos{0.0f};
    vp::Vec2 Difference{0.0f};
};

}  // namespace vorthane
