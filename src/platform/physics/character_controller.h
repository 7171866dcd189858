// CharacterController: a kinematic capsule moved by move(delta); it slides along solid colliders
// and sets off triggers like any other collider.
#pragma once

#include <cstdint>

#include "platform/physics/collider.h"

namespace vp {

// Which sides of a character touched something during move().
enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CharacterController : public CapsuleCollider {
public:
    // How far from a surface the capsule is kept.
    float skinWidth = 0.01f;
    // Surfaces at most this steep (degrees) count as ground.
    float slopeLimit = 45;

    // Moves by `delta` in world space, pushed out of solid colliders so it slides along them.
    // Returns the CollisionFlags of what it touched.
    int move(Vec3 delta);
    // Whether the last move ended standing on ground.
    bool isGrounded() const { return (lastFlags_ & kCollidedBelow) != 0; }
    // The flags of the last move.
    int collisionFlags() const { return lastFlags_; }
    // The distance actually travelled by the last move, per second of game time.
    Vec3 velocity() const { return velocity_; }

private:
    int lastFlags_ = kCollidedNone;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace vp
