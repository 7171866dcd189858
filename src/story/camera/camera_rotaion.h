// CameraRotaion: a drag-to-look camera round `target`. A pointer pressed off the UI drags the
// view: half a turn across the screen's width, a quarter turn of pitch across its height. It sits
// `currentZoom` behind and `currentHeight` above the target along its view.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace vorthane {

class CameraRotaion : public vp::Behaviour {
public:
    // What it looks round.
    vp::Ref<vp::SceneObject> target;
    // Current view angles (degrees): yaw, and pitch kept within -80..80.
    float xAngle = 0;
    float yAngle = 0;
    // Angles when the drag began.
    float xAngTemp = 0;
    float yAngTemp = 0;
    float currentZoom = 5;
    float currentHeight = 5;

    // Starts, follows and ends a drag.
    void update() override;
    // Turns to the dragged angles.
    void UpdatePosition();
    // Keeps the camera at its distance from the target.
    void lateUpdate() override;
    // Whether a drag is under way.
    bool dragging() const { return isUpdatePosition; }

private:
    vp::Vec2 firstpoint{0.0f};
    vp::Vec2 secondpoint{0.0f};
    bool isUpdatePosition = false;
};

}  // namespace vorthane
