// ObjectRotator: spins its object about one of its own axes, a fixed angle every physics step.
#pragma once

#include <cstdint>

#include "platform/engine/behaviour.h"

namespace vorthane {

// The local axis spun about.
enum class RotationAxis : uint8_t { X_Axis = 0, Y_Axis = 1, Z_Axis = 2 };

class ObjectRotator : public vp::Behaviour {
public:
    // The axis (scene files: "RotationAxis").
    RotationAxis rotationAxis = RotationAxis::Z_Axis;
    // Degrees per physics step.
    float RotationSpeed = 0;

    // One step of the spin.
    void fixedUpdate() override;
};

}  // namespace vorthane
