// Registrations of the physics components, records and entry points.
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"

namespace vp {

// A plain record: unlike the components below, it names no base type.
VP_REGISTER(Bounds) { type.VP_FIELD(center).VP_FIELD(extents); }

VP_REGISTER(RaycastHit) { type.VP_FIELD(collider).VP_FIELD(point).VP_FIELD(normal).VP_FIELD(distance); }

// Members common to the colliders are listed once here; the box, sphere and capsule entries name
// Collider as base and add only their own shape fields.
VP_REGISTER(Collider) {
    type.base<Component>().VP_FIELD(isTrigger).VP_FIELD(center)
        .VP_METHOD(attachedRigidbody).VP_METHOD(bounds).VP_METHOD(worldCenter);
}

VP_REGISTER(BoxCollider) { type.base<Collider>().VP_FIELD(size); }

VP_REGISTER(SphereCollider) { type.base<Collider>().VP_FIELD(radius); }

VP_REGISTER(CapsuleCollider) { type.base<Collider>().VP_FIELD(radius).VP_FIELD(height).VP_FIELD(direction); }

// The base is CapsuleCollider, so the chain runs through the capsule's radius, height and
// direction to Collider, then Component.
VP_REGISTER(CharacterController) {
    type.base<CapsuleCollider>().VP_FIELD(skinWidth).VP_FIELD(slopeLimit)
        .VP_METHOD(move).VP_METHOD(isGrounded).VP_METHOD(collisionFlags).VP_METHOD(velocity);
}

// Both velocities are private in Rigidbody, so they are registered as getter and setter methods,
// while mass, drag and the freeze flags are public fields. setFreezeRotation overwrites all three
// flags, including an axis set on its own before.
VP_REGISTER(Rigidbody) {
    type.base<Component>()
        .VP_FIELD(mass).VP_FIELD(drag).VP_FIELD(angularDrag).VP_FIELD(useGravity).VP_FIELD(isKinematic)
        .VP_FIELD(freezeRotationX).VP_FIELD(freezeRotationY).VP_FIELD(freezeRotationZ)
        .VP_METHOD(velocity).VP_METHOD(setVelocity).VP_METHOD(angularVelocity).VP_METHOD(setAngularVelocity)
        .VP_METHOD(addForce).VP_METHOD(addImpulse).VP_METHOD(isSleeping).VP_METHOD(setFreezeRotation);
}

// Static methods only, with no base and no fields, so these entries need no instance.
VP_REGISTER(Physics) {
    type.VP_STATIC_METHOD(gravity).VP_STATIC_METHOD(setGravity)
        .VP_STATIC_METHOD(raycast).VP_STATIC_METHOD(raycastAll)
        .VP_STATIC_METHOD(overlapBox).VP_STATIC_METHOD(overlapSphere).VP_STATIC_METHOD(overlapCapsule)
        .VP_STATIC_METHOD(ignoreLayerCollision).VP_STATIC_METHOD(getIgnoreLayerCollision)
        .VP_STATIC_METHOD(simulate).VP_STATIC_METHOD(syncTransforms)
        .VP_STATIC_METHOD(layerFromName).VP_STATIC_METHOD(nameOfLayer)
        .VP_STATIC_METHOD(colliderCount).VP_STATIC_METHOD(bodyCount);
}

}  // namespace vp
