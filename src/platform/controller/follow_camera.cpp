/*
 * Orbits a target: drag and stick input change yaw and pitch, a pivot above the target eases after
 * it, and the camera sits behind that pivot, closer when something is in the way. lateUpdate reads
 * input before placing, so a turn shows in the same frame. snap() skips the easing, and pivot_,
 * lastTarget_ and hasPivot_ tell lateUpdate when that is needed. Both routes end in place(), which
 * sets the transform.
 */
#include "platform/controller/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/controller/character_motion.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"
#include "platform/ui/event_system.h"

namespace vp {

SceneObject* FollowCamera::findTarget() {
    if (!target) {
        if (SceneObject* p = engine().findWithTag("Player")) target = p;
    }
    return target.get();
}

void FollowCamera::start() { snap(); }

void FollowCamera::snap() {
    SceneObject* t = findTarget();
    // Leaves hasPivot_ untouched, so a start without a target does not mark the pivot as ready.
    if (!t) return;
    Vec3 fwd = t->transform().forward();
    fwd.y = 0.0f;
    // A target facing straight up or down has no yaw to copy, so the camera keeps its own.
    if (glm::length(fwd) > 1e-3f) yaw = yawOf(fwd);
    pivot_ = t->transform().position() + Vec3(0.0f, height, 0.0f);
    lastTarget_ = t->transform().position();
    hasPivot_ = true;
    place(pivot_);
}

// dragPointer_ holds the pointer that owns the drag: a finger id from 0 up, -1 for the mouse, -2
// for none.
void FollowCamera::readDrag() {
    const Input& in = input();
    // Touches (on a touch screen a mouse press is touch 0): the one finger that pressed off the UI.
    if (in.touchCount() > 0) {
        bool held = false;
        for (const Touch& t : in.touches()) {
            // Only the Began phase can claim the drag, so a finger that pressed on the UI and slid
            // off it does not turn the camera, and a second finger does not take over when the
            // first lifts.
            if (t.phase == TouchPhase::Began && dragPointer_ == -2 && !eventSystem().isPointerOverUI(t.fingerId))
                dragPointer_ = t.fingerId;
            if (t.fingerId != dragPointer_) continue;
            if (t.phase == TouchPhase::Moved) turnBy(t.deltaPosition);
            held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        }
        // Also frees the drag when its finger is no longer in the list at all.
        if (!held) dragPointer_ = -2;
        return;
    }
    // Drops a finger left over from an earlier frame but leaves -1, so a mouse drag goes on.
    if (dragPointer_ >= 0) dragPointer_ = -2;
    // A mouse without touches: the left button pressed off the UI.
    if (in.mouseButtonDown(0)) dragPointer_ = eventSystem().isPointerOverUI(-1) ? -2 : -1;
    if (dragPointer_ == -1 && in.mouseButton(0))
        turnBy(Vec2(in.getAxis("Mouse X"), in.getAxis("Mouse Y")) / Input::kMouseSensitivity);
    if (!in.mouseButton(0)) dragPointer_ = -2;
}

void FollowCamera::readStick() {
    if (stickYawSpeed == 0.0f && stickPitchSpeed == 0.0f) return;
    const Input& in = input();
    const float dt = static_cast<float>(engine().time().deltaTime);
    const Vec2 tilt(in.getAxis("Joypad Look X"), in.getAxis("Joypad Look Y"));
    if (tilt == Vec2(0.0f)) return;
    // Tilt is a rate and is scaled by dt, whereas a drag is a distance already covered and is not.
    yaw += tilt.x * stickYawSpeed * dt;
    // The upper bound is raised to minPitch when the two are swapped, because std::clamp is
    // undefined for a high bound below the low one.
    if (stickPitchSpeed != 0.0f) pitch = std::clamp(pitch - tilt.y * stickPitchSpeed * dt, minPitch, std::max(minPitch, maxPitch));
}

void FollowCamera::turnBy(Vec2 pixels) {
    const Input& in = input();
    // With yawPerScreenWidth at 180, dragging across half the screen turns 90 degrees at any
    // resolution. At zero or below, dragSpeed applies as degrees per pixel.
    yaw += pixels.x * (yawPerScreenWidth > 0.0f ? yawPerScreenWidth / static_cast<float>(std::max(in.screenWidth(), 1)) : dragSpeed);
    if (pitchPerScreenHeight > 0.0f)
        pitch = std::clamp(pitch - pixels.y * pitchPerScreenHeight / static_cast<float>(std::max(in.screenHeight(), 1)),
                           minPitch, std::max(minPitch, maxPitch));
}

float FollowCamera::clearDistance(Vec3 pivot, Vec3 back, float want) const {
    // A sphere cast as a bundle of rays: the centre and four around it at the sphere's radius.
    Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), back));
    // Looking straight up or down makes the cross product zero and its normalized form NaN, so a
    // fixed side is used.
    if (!std::isfinite(side.x)) side = Vec3(1, 0, 0);
    Vec3 up = glm::normalize(glm::cross(back, side));
    float r = std::max(collisionRadius, 0.0f);
    const Vec3 offsets[5] = {Vec3(0.0f), side * r, -side * r, up * r, -up * r};
    float best = want;
    for (const Vec3& o : offsets) {
        // Cast r further than wanted because r is taken off the hit: for want 5 and r 0.3, a wall
        // at 5.2 still pulls the camera in to 4.9.
        RaycastHit hit = Physics::raycast(pivot + o, back, want + r, obstacleMask, false);
        if (hit) best = std::min(best, hit.distance - r);
    }
    // Not closer than minDistance, unless the wanted distance is itself shorter. The loop below
    // stops at the same floor even if it still overlaps something.
    best = std::max(best, std::min(minDistance, want));
    // Still inside something (a thin post between rays): come in until clear.
    while (best > minDistance && !Physics::overlapSphere(pivot + back * best, r, obstacleMask, false).empty())
        best = std::max(minDistance, best - r);
    return best;
}

void FollowCamera::place(Vec3 pivot) {
    Quat look = eulerToQuat(Vec3(pitch, yaw, 0.0f));
    Vec3 back = -(look * Vec3(0, 0, 1));
    currentDistance_ = clearDistance(pivot, back, std::max(distance, 0.0f));
    transform().setPositionAndRotation(pivot + back * currentDistance_, look);
}

void FollowCamera::lateUpdate() {
    SceneObject* t = findTarget();
    if (!t) return;
    readDrag();
    readStick();
    Vec3 now = t->transform().position();
    // Compared with the target's last position, not the trailing pivot, so only a jump within one
    // frame snaps and a long lag does not.
    if (!hasPivot_ || glm::length(now - lastTarget_) > snapDistance) {
        snap();
        return;
    }
    lastTarget_ = now;
    Vec3 want = now + Vec3(0.0f, height, 0.0f);
    float dt = static_cast<float>(engine().time().deltaTime);
    // Makes the easing independent of frame rate: at sharpness 10, one step of 0.1 s closes 63 %
    // of the gap, and two of 0.05 s close the same. k stays between 0 and 1, so the pivot does not
    // overshoot.
    float k = 1.0f - std::exp(-std::max(followSharpness, 0.0f) * dt);
    pivot_ += (want - pivot_) * k;
    place(pivot_);
}

VP_REGISTER(FollowCamera) {
    type.base<Behaviour>()
        .VP_FIELD(target)
        .VP_FIELD(distance)
        .VP_FIELD(height)
        .VP_FIELD(pitch)
        .VP_FIELD(yaw)
        .VP_FIELD(dragSpeed)
        .VP_FIELD(yawPerScreenWidth)
        .VP_FIELD(pitchPerScreenHeight)
        .VP_FIELD(stickYawSpeed)
        .VP_FIELD(stickPitchSpeed)
        .VP_FIELD(minPitch)
        .VP_FIELD(maxPitch)
        .VP_FIELD(followSharpness)
        .VP_FIELD(collisionRadius)
        .VP_FIELD(minDistance)
        .VP_FIELD(obstacleMask)
        .VP_FIELD(snapDistance)
        .VP_METHOD(snap)
        .VP_METHOD(currentDistance);
}

}  // namespace vp
