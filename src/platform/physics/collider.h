// Colliders: box, sphere and capsule shapes on scene objects, solid or trigger. A collider with
// no Rigidbody on its object or an ancestor is static; it still follows its transform when moved.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vp {

class Rigidbody;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};   // the box's middle
    Vec3 extents{0, 0, 0};  // half the size on each axis
    // The lowest / highest corner, and the full size.
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    // Whether `p` lies inside or on the box.
    bool contains(Vec3 p) const;
};

// A collider's shape in world scale, without its placement.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // boxes
    float radius = 0.5f;                 // spheres, capsules
    float height = 2.0f;                 // capsules: end to end, caps included
    int axis = 1;                        // capsules: 0 X, 1 Y, 2 Z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    // Made through addComponent; leaves the world (ending its contacts) when destroyed.
    Collider();
    ~Collider() override;

    // Sensor only: reports trigger enter / exit and never blocks. May be switched at run time.
    bool isTrigger = false;
    // The shape's centre in the object's local space.
    Vec3 center{0, 0, 0};

    // The live rigidbody this collider moves with (its object's or an ancestor's), or nullptr.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the collider as its transform places it now.
    Bounds bounds() const;
    // The collider's centre in world space.
    Vec3 worldCenter() const;
    // The shape in world scale (the object's lossy scale applied).
    virtual ColliderShape worldShape() const = 0;

    // A number unique to this collider for the run (orders trigger contacts by creation).
    uint64_t serial() const { return serial_; }

    // The physics world's bookkeeping for this collider (opaque outside the physics layer).
    struct State;
    State* physicsState() const { return state_.get(); }

protected:
    // Joins the world when live; leaving it ends every trigger contact at once (exit hooks).
    void liveChanged(bool nowLive) override;

private:
    uint64_t serial_;
    std::unique_ptr<State> state_;
};

class BoxCollider : public Collider {
public:
    // The box's full size in the object's local space.
    Vec3 size{1, 1, 1};
    // The box in world scale.
    ColliderShape worldShape() const override;
};

class SphereCollider : public Collider {
public:
    // In the object's local space; the largest axis of the object's scale applies.
    float radius = 0.5f;
    // The sphere in world scale.
    ColliderShape worldShape() const override;
};

class CapsuleCollider : public Collider {
public:
    // Of the round ends and the body, in the object's local space.
    float radius = 0.5f;
    // End to end along `direction`, caps included (never less than twice the radius).
    float height = 2.0f;
    // The capsule's axis: 0 X, 1 Y, 2 Z.
    int direction = 1;
    // The capsule in world scale (height along the axis' scale, radius along the largest other).
    ColliderShape worldShape() const override;
};

}  // namespace vp
