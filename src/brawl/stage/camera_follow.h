// CameraFollow: the side-view camera. It eases towards the followed point (the player) per
// axis, jumps there on its first frame, and keeps its X between the stage's left and right ends.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"

namespace vorthane {

class CameraFollow : public vp::Behaviour {
public:
    vp::Vec3 MiddlePosition{0, 0, 0};               // the point followed, every frame
    std::vector<vp::Ref<vp::SceneObject>> targets;  // what is followed (the "Player" objects)
    float distanceToTarget = 10;                    // world Z (or Z distance when FollowZAxis)
    float heightOffset = -2;                        // the camera sits this much below the point (so 2 above)
    float viewAngle = -6;                           // tilt term of the orientation
    vp::Vec3 AdditionalOffset{0, 0, 0};             // added to the final position
    bool FollowZAxis = false;                       // follow the target in depth too
    float DampX = 3, DampY = 2, DampZ = 3;          // follow rates per axis, per second
    float MinLeft = 0;                              // largest X (the stage's left end)
    float MaxRight = 0;                             // smallest X (the stage's right end)
    bool UseWaveAreaCollider = false;               // the right bound from CurrentAreaCollider
    vp::Ref<vp::BoxCollider> CurrentAreaCollider;   // that collider
    float AreaColliderViewOffset = 0;               // added to its X

    // Finds the targets; the next update jumps.
    void start() override;
    // Follows (after the players moved).
    void lateUpdate() override;
    // targets = every object tagged "Player".
    void UpdatePlayerTargets();
    // Sets both ends of the strip (a stage's own bounds).
    void SetBounds(float minLeft, float maxRight);

private:
    bool firstFrameActive_ = false;
};

}  // namespace vorthane
