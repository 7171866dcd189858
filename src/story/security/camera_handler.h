// CameraHandler: a sweeping security camera. Its object carries the view volume (a trigger);
// it turns `rotateObject` between the local rotations of `pos1` and `pos2` by its curve, and a
// prisoner or companion walking into the volume raises the level's alarm. Once any camera has
// raised it (or the wire board switched them off), every camera switches itself off.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/curve.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class CameraHandler : public vp::Behaviour {
public:
    // Sweep parameter (0..1) to blend between the two end rotations.
    vp::Curve badBehaviour;
    // The part that turns.
    vp::Ref<vp::SceneObject> rotateObject;
    // Markers whose local rotations are the sweep's two ends.
    vp::Ref<vp::SceneObject> pos1;
    vp::Ref<vp::SceneObject> pos2;

private:
    bool direction = false;  // true: towards pos2

public:
    // The sweep parameter.
    float timer = 0;
    // Sweep parameter change per second.
    float speed = 0.2f;
    // The camera's number (designer data).
    int CamNo = 0;
    // Set once a camera has raised the alarm (or the cameras were switched off): every camera
    // turns itself off on its next frame.
    static inline bool isDetect = false;

    // Clears the shared flag and restarts the sweep.
    void onEnable() override;
    // Switches itself off once the flag is set, then one step of the sweep.
    void update() override;
    // The prisoner or the companion seen: the alarm, the police, the doors locked, the bribe
    // button 2.3 s later (once per alarm, whichever camera sees first).
    void onTriggerEnter(vp::Collider* other) override;

    // Ends the alarm: overlay off, police withdrawn, flag cleared, doors unlocked.
    static void PoliceAI_Disable();
    // Shows the HUD's bribe button while the camera alarm still stands (timed call).
    void BribeBtnDelay();

    // Whether the sweep is heading towards pos2 (tests, the driver).
    bool headingToPos2() const { return direction; }
};

// Normalised linear interpolation of two rotations along the shorter way (a blend of 0 gives
// `a`, 1 gives `b`).
vp::Quat nlerpRotation(vp::Quat a, vp::Quat b, float t);

}  // namespace vorthane
