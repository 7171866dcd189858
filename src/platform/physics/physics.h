// Physics: the 3D simulation on Bullet, its queries, the layer collision matrix, and the
// Phase::PhysicsStep system that steps it and delivers trigger enter / exit.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/layers.h"

namespace vp {

class Collider;
class Rigidbody;

// What a ray met. `collider` is nullptr when it met nothing.
struct RaycastHit {
    Collider* collider = nullptr;  // what was met
    Vec3 point{0, 0, 0};           // where, in world space
    Vec3 normal{0, 0, 0};          // the surface's outward normal there
    float distance = 0;            // from the ray's origin
    // Whether the ray met anything.
    bool hit() const { return collider != nullptr; }
    // The same as hit().
    explicit operator bool() const { return hit(); }
};

// A distance with no limit.
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// The physics world's entry points, all static.
class Physics {
public:
    Physics() = delete;

    // Gravity in world units per second squared; (0, -9.81, 0) at start-up.
    static Vec3 gravity();
    static void setGravity(Vec3 g);

    // The nearest collider a ray meets within maxDistance on the layers of layerMask; triggers
    // only when hitTriggers. A zero direction logs an error and hits nothing.
    static RaycastHit raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                              int32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    // Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                              int32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    // Colliders touching or inside a box (half extents, rotation), in creation order.
    static std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation = Quat(1, 0, 0, 0),
                                             int32_t layerMask = kAllLayers, bool hitTriggers = true);
    // Colliders touching or inside a sphere, in creation order.
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius, int32_t layerMask = kAllLayers,
                                                bool hitTriggers = true);
    // Colliders touching or inside the capsule around segment point0..point1, in creation order.
    static std::vector<Collider*> overlapCapsule(Vec3 point0, Vec3 point1, float radius,
                                                 int32_t layerMask = kAllLayers, bool hitTriggers = true);

    // Whether colliders on layers a and b pass through each other (and never set off triggers).
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);

    // One step of `dt` game seconds: transforms to bodies, simulation, bodies to transforms,
    // trigger enter / exit. The installed system calls it with time().fixedDeltaTime.
    static void simulate(float dt);
    // Brings every collider and body up to date with its transform now (queries do this too).
    static void syncTransforms();
    // The layer table, for scene files and the driver (see layers.h).
    static int layerFromName(const std::string& name) { return vp::layerFromName(name); }
    static std::string nameOfLayer(int layer) { return vp::nameOfLayer(layer); }

    // Forgets the collision matrix and gravity (tests).
    static void resetSettings();
    // Live colliders and bodies (tests, benchmarks).
    static int colliderCount();
    static int bodyCount();
};

// Adds the Phase::PhysicsStep system "physics" to the engine (once; again replaces it).
void installPhysics();

}  // namespace vp
