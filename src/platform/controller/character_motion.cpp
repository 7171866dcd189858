/*
 * Moves and turns characters for callers that keep their own vertical speed. Gravity is added to
 * that speed before the move, and the collision flags that come back decide what is carried into
 * the next call. The animator helpers skip a null animator or a parameter it lacks.
 */
#include "platform/controller/character_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/engine/transform.h"
#include "platform/physics/character_controller.h"

namespace vp {

namespace {
// Downward speed kept while standing, so the next move still finds the ground.
constexpr float kGroundStick = 1.0f;
constexpr float kTerminalSpeed = 50.0f;
}  // namespace

int moveCharacter(CharacterController* cc, Transform& transform, Vec3 horizontalVelocity, float& verticalSpeed,
                  float gravity, float dt) {
    // A zero, negative or NaN step leaves the vertical speed alone and reports no contact, even
    // for a character that is standing.
    if (!(dt > 0.0f)) return kCollidedNone;
    verticalSpeed = std::max(verticalSpeed - gravity * dt, -kTerminalSpeed);
    Vec3 delta(horizontalVelocity.x * dt, verticalSpeed * dt, horizontalVelocity.z * dt);
    int flags = kCollidedNone;
    if (cc && cc->live()) {
        flags = cc->move(delta);
    } else {
        // No body to fall with: keep to the plane it stands on.
        transform.setPosition(transform.position() + Vec3(delta.x, 0.0f, delta.z));
        verticalSpeed = 0.0f;
        // Reported as ground contact, so a character without a live controller counts as standing.
        return kCollidedBelow;
    }
    // With gravity 20 and dt 0.02 the next move starts from -1 and presses down at 1.4 m/s.
    if ((flags & kCollidedBelow) && verticalSpeed < 0.0f) verticalSpeed = -kGroundStick;
    if ((flags & kCollidedAbove) && verticalSpeed > 0.0f) verticalSpeed = 0.0f;
    return flags;
}

float yawOf(Vec3 dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

void turnTowards(Transform& transform, Vec3 dir, float degreesPerSecond, float dt) {
    dir.y = 0.0f;
    if (glm::length(dir) < 1e-4f) return;
    Vec3 fwd = transform.forward();
    fwd.y = 0.0f;
    float current = glm::length(fwd) > 1e-4f ? yawOf(fwd) : 0.0f;
    float target = yawOf(dir);
    // Aiming at current plus the difference keeps both ends on one scale across the seam at 180
    // degrees, where yawOf jumps to -180.
    float next = moveTowards(current, current + deltaAngle(current, target), std::max(degreesPerSecond, 0.0f) * dt);
    // Rebuilt from yaw alone, so any pitch or roll the transform had is dropped.
    transform.setRotation(eulerToQuat(Vec3(0.0f, next, 0.0f)));
}

void animFloat(Animator* a, std::string_view name, float value) {
    if (a && a->hasParameter(name)) a->setFloat(name, value);
}
void animBool(Animator* a, std::string_view name, bool value) {
    if (a && a->hasParameter(name)) a->setBool(name, value);
}
void animInt(Animator* a, std::string_view name, int value) {
    if (a && a->hasParameter(name)) a->setInteger(name, value);
}
void animTrigger(Animator* a, std::string_view name) {
    if (a && a->hasParameter(name)) a->setTrigger(name);
}

}  // namespace vp
