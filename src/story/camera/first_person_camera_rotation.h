// FirstPersonCameraRotation: mouse look. "Mouse X" turns about the up axis, "Mouse Y" about the
// left axis, each stopping at 88 degrees either way.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vorthane {

class FirstPersonCameraRotation : public vp::Behaviour {
public:
    // The last one created.
    static inline vp::Ref<FirstPersonCameraRotation> instance;

    // Degrees per unit of the mouse axes.
    float Sensitivity() const { return sensitivity; }
    // Sets the sensitivity (refused, with a log line, when not a positive finite number).
    void setSensitivity(float value);
    // The turns so far (x about up, y about left), degrees.
    vp::Vec2 angles() const { return rotation; }

    // Becomes the instance.
    void awake() override;
    // Frees the instance slot.
    void onDestroy() override;
    // Reads the mouse axes and turns.
    void update() override;

private:
    float sensitivity = 2;
    float yRotationLimit = 88;
    float xRotationLimit = 88;
    vp::Vec2 rotation{0.0f};
};

}  // namespace vorthane
