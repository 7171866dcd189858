// The 2D world: rectangles of the UI's screen space, their trigger contacts, and the
// Phase::PhysicsStep system that moves the 2D bodies and delivers onTriggerEnter2D /
// onTriggerExit2D after each fixed step. The layer collision matrix is the 3D world's.
#pragma once

#include <vector>

#include "platform/engine/math.h"

namespace vp {

class Collider2D;
class Rigidbody2D;

// The 2D world's entry points, all static.
class Physics2D {
public:
    Physics2D() = delete;

    // One step of `dt` game seconds: bodies move by their velocity, then contacts that began
    // or ended are told (exits first), each pair once, in creation order.
    static void simulate(float dt);
    // Live colliders whose rectangle holds the screen point `p` (edges included), in creation
    // order.
    static std::vector<Collider2D*> overlapPoint(Vec2 p);
    // Live 2D colliders (tests).
    static int colliderCount();

    // Bookkeeping for the colliders themselves (not for game code).
    static void colliderLive(Collider2D* c);
    static void colliderGone(Collider2D* c);
};

// Adds the Phase::PhysicsStep system "physics2d" to the engine (once; again replaces it).
void installPhysics2D();

}  // namespace vp
