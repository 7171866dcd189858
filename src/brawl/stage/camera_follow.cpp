/*
 * Each late update averages the live targets, eases from the present position towards that point,
 * limits X, then writes position and rotation. start and SetBounds set firstFrameActive_, which
 * swaps the easing for a jump during one update. X grows towards the stage's left, so MinLeft is
 * the upper limit and MaxRight the lower.
 */
#include "brawl/stage/camera_follow.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void CameraFollow::start() {
    UpdatePlayerTargets();
    firstFrameActive_ = true;
}

void CameraFollow::UpdatePlayerTargets() {
    targets.clear();
    for (vp::SceneObject* p : vp::engine().findAllWithTag("Player")) targets.emplace_back(p);
}

void CameraFollow::SetBounds(float minLeft, float maxRight) {
    MinLeft = minLeft;
    MaxRight = maxRight;
    firstFrameActive_ = true;
}

void CameraFollow::lateUpdate() {
    // Only an empty list is refilled, so a player added later is followed after a call to
    // UpdatePlayerTargets.
    if (targets.empty()) UpdatePlayerTargets();
    if (targets.empty()) return;
    MiddlePosition = vp::Vec3(0, 0, 0);
    int alive = 0;
    vp::Vec3 sum(0, 0, 0);
    for (const auto& t : targets)
        if (t) {
            sum += t->transform().position();
            ++alive;
        }
    if (alive > 0) MiddlePosition = sum / static_cast<float>(alive);
    vp::Transform& tr = object()->transform();
    const vp::Vec3 p = tr.position();
    const float dt = static_cast<float>(vp::engine().time().deltaTime);
    // The share of the remaining distance covered this frame: DampX 3 at 0.02 s gives 0.06. The
    // cap of 1 keeps a long frame from overshooting.
    const float ax = std::clamp(DampX * dt, 0.0f, 1.0f);
    const float ay = std::clamp(DampY * dt, 0.0f, 1.0f);
    float z = FollowZAxis ? p.z + (MiddlePosition.z + distanceToTarget - p.z) * std::clamp(DampZ * dt, 0.0f, 1.0f)
                          : distanceToTarget;
    float x, y;
    if (firstFrameActive_) {
        x = MiddlePosition.x;
        y = MiddlePosition.y - heightOffset;
        z = FollowZAxis ? MiddlePosition.z + distanceToTarget : distanceToTarget;
        firstFrameActive_ = false;
    } else {
        x = p.x + (MiddlePosition.x - p.x) * ax;
        y = p.y + (MiddlePosition.y - heightOffset - p.y) * ay;
    }
    float b = MaxRight;
    // Losing the collider switches the flag off, so a new collider has no effect until the flag is
    // set again.
    if (!CurrentAreaCollider) UseWaveAreaCollider = false;
    else if (UseWaveAreaCollider) b = CurrentAreaCollider->worldCenter().x + AreaColliderViewOffset;
    if (x < b) x = b;
    else if (x > MinLeft) x = MinLeft;
    tr.setPosition(vp::Vec3(x, y, z) + AdditionalOffset);
    // These are quaternion parts w, x, y, z, not degrees. With viewAngle -6 they normalise to
    // about (0, 0, 0.999, -0.033), a half turn about a slightly leaning vertical axis.
    tr.setRotation(glm::normalize(vp::Quat(0.0f, 0.0f, 180.0f, viewAngle)));
}

VP_REGISTER(CameraFollow) {
    type.base<vp::Behaviour>()
        .VP_FIELD(MiddlePosition)
        .VP_FIELD(targets)
        .VP_FIELD(distanceToTarget)
        .VP_FIELD(heightOffset)
        .VP_FIELD(viewAngle)
        .VP_FIELD(AdditionalOffset)
        .VP_FIELD(FollowZAxis)
        .VP_FIELD(DampX)
        .VP_FIELD(DampY)
        .VP_FIELD(DampZ)
        .VP_FIELD(MinLeft)
        .VP_FIELD(MaxRight)
        .VP_FIELD(UseWaveAreaCollider)
        .VP_FIELD(CurrentAreaCollider)
        .VP_FIELD(AreaColliderViewOffset)
        .VP_METHOD(UpdatePlayerTargets)
        .VP_METHOD(SetBounds);
}

}  // namespace vorthane
