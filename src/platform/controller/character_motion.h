// Small shared steps of the controller's characters: walking with gravity through a
// CharacterController, turning about the vertical, and feeding animator parameters that the
// animator's controller may lack (a stand-in controller in a test, say) without error lines.
#pragma once

#include <string_view>

#include "platform/engine/math.h"

namespace vp {

class Animator;
class CharacterController;
class Transform;

// Moves `cc` by `horizontalVelocity` x dt plus gravity carried in `verticalSpeed` (m/s, kept
// between calls; reset on landing). Without a controller the transform moves directly.
// Returns the CollisionFlags of the move.
int moveCharacter(CharacterController* cc, Transform& transform, Vec3 horizontalVelocity, float& verticalSpeed,
                  float gravity, float dt);
// Turns `transform` about the vertical towards the horizontal direction `dir` by at most
// `degreesPerSecond` x dt; nothing for a zero direction.
void turnTowards(Transform& transform, Vec3 dir, float degreesPerSecond, float dt);
// The yaw (degrees) of a horizontal direction, 0 along +Z, 90 along +X.
float yawOf(Vec3 dir);

// Animator parameters set only when the animator has them.
void animFloat(Animator* a, std::string_view name, float value);
void animBool(Animator* a, std::string_view name, bool value);
void animInt(Animator* a, std::string_view name, int value);
void animTrigger(Animator* a, std::string_view name);

}  // namespace vp
