// CameraDrift: a slow, breathing sway of a menu camera about the place it was put: a few
// centimetres side to side and up and down, and a degree of turn, on a long loop in real time.
// Whoever moves the camera (a menu switching panels) moves the place it sways about.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"

namespace vorthane {

class CameraDrift : public vp::Behaviour {
public:
    // How far it sways (metres, each axis) and how far it turns (degrees about the vertical).
    vp::Vec3 amplitude{0.12f, 0.05f, 0.0f};
    float yawDegrees = 1.2f;
    // Seconds for one full sway across.
    float period = 14.0f;

    // Takes the place it stands as the rest place.
    void start() override;
    // Sways about the rest place; a move by anyone else becomes the new rest place.
    void lateUpdate() override;

private:
    vp::Vec3 rest_{0, 0, 0};
    vp::Quat restRotation_{};
    vp::Vec3 written_{0, 0, 0};
    vp::Quat writtenRotation_{};
    double time_ = 0;
};

}  // namespace vorthane
