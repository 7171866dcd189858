// Rigidbody: puts its object (and the solid colliders on it and its children) under simulation.
// Dynamic bodies write their placement back to the transform after each physics step; moving the
// transform moves the body before the next one. Kinematic bodies follow their transform only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vp {

class Rigidbody : public Component {
public:
    // Made through addComponent; leaves the simulation when destroyed.
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms (dynamic bodies; at least 0.0001).
    float mass = 1;
    // Velocity lost per second: speed decays as exp(-drag * t).
    float drag = 0;
    // Spin lost per second, the same way.
    float angularDrag = 0.05f;
    // Whether world gravity pulls the body.
    bool useGravity = true;
    // Moved only through its transform; pushes dynamic bodies, takes no forces.
    bool isKinematic = false;
    // Locks rotation about each world axis.
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    // Linear velocity in world units per second.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v);
    // Angular velocity in radians per second about world axes.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 w);
    // Adds a force (newtons) applied over the next physics step.
    void addForce(Vec3 force);
    // Changes velocity at once by impulse / mass.
    void addImpulse(Vec3 impulse);
    // Whether the simulation has put the body to rest.
    bool isSleeping() const;
    // Freezes or frees rotation about all three axes.
    void setFreezeRotation(bool frozen) { freezeRotationX = freezeRotationY = freezeRotationZ = frozen; }

    // The physics world's bookkeeping for this body (opaque outside the physics layer).
    struct State;
    State* physicsState() const { return state_.get(); }

protected:
    // Joins the simulation when live, leaves it when not.
    void liveChanged(bool nowLive) override;

private:
    friend class PhysicsWorld;
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 force_{0, 0, 0};
    std::unique_ptr<State> state_;
};

}  // namespace vp
