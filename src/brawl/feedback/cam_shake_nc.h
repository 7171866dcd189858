// CamShakeNC: shakes the camera it sits on along three authored curves. The camera rests at
// local (0, 0, 0); its parent places it in the world.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/curve.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace vorthane {

class CamShakeNC : public vp::Behaviour {
public:
    vp::Curve camShakeY;   // offset over normalised time, local Y
    vp::Curve camShakeX;   // local X
    vp::Curve camShakeZ;   // local Z
    float multiplier = 1;  // scales every shake
    bool randomize = false;  // flips each axis at random per shake
    float time = 0.5f;     // the curves are sampled over 0..time, stepping delta / time

    // Starts a shake of `intensity` (0.1 a landed hit, 0.3 a fall to the floor).
    void Shake(float intensity);
    // The shake routine; callers may start it themselves.
    vp::Routine DoShake(float scale);
    // The camera's offset at normalised time t of a shake of `scale` with the given signs.
    vp::Vec3 offsetAt(float t, float scale, vp::Vec3 signs) const;
};

// The main camera's shake, or nullptr.
CamShakeNC* mainCamShake();

}  // namespace vorthane
