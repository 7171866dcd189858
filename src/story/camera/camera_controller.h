// CameraController: an orbit camera round `target`, driven by the axes: the wheel zooms, the
// vertical axis raises it, the horizontal axis turns it round (speeds per sixtieth of a second).
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class CameraController : public vp::Behaviour {
public:
    // What it orbits.
    vp::Ref<vp::SceneObject> target;
    // Orbit angle about the vertical (degrees, unbounded).
    float angle = 0;
    // Height above the target's pivot that the camera looks at.
    float RotationX = 0.5f;
    float rightLeftSpeed = 5;
    // Distance behind the target, within minZoom..maxZoom.
    float currentZoom = 5;
    float minZoom = 2;
    float maxZoom = 8;
    float speedZoom = 0.5f;
    // Height above the target, within minHeight..maxHeight.
    float currentHeight = 6;
    float minHeight = 3;
    float maxHeight = 7;
    float speedHeight = 1;

    // Reads the wheel and the axes.
    void update() override;
    // Places and aims the camera round the target.
    void lateUpdate() override;
};

}  // namespace vorthane
