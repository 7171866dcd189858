// FirstPersonCameraRotationNC: turns its object with the pointer or a touch drag, within limits.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vorthane {

class FirstPersonCameraRotationNC : public vp::Behaviour {
public:
    // The last look control created.
    static inline vp::Ref<FirstPersonCameraRotationNC> instance;

    // Becomes the instance.
    void awake() override;
    // Yaw and pitch from the pointer axes, clamped; the local rotation.
    void update() override;
    // Degrees per unit of pointer movement.
    float Sensitivity() const { return sensitivity_; }
    void setSensitivity(float s) { sensitivity_ = s; }
    // The accumulated yaw (x) and pitch (y).
    vp::Vec3 angles() const { return rotation_; }

private:
    float sensitivity_ = 2;
    float yRotationLimit_ = 88;
    float xRotationLimit_ = 88;
    vp::Vec3 rotation_{0, 0, 0};
};

}  // namespace vorthane
