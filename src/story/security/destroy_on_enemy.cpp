/*
 * Removes an enemy that enters the volume, deactivating it before asking the engine to destroy it.
 */
#include "story/security/destroy_on_enemy.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"

namespace vorthane {

void destroyOnEnemy::onTriggerEnter(vp::Collider* other) {
    if (!isTaggedCollider(other, "Enemy")) return;
    vp::SceneObject* body = other->object();
    // When the tag is not on the collider's own object, the object holding its rigidbody is
    // removed instead.
    if (!body->compareTag("Enemy"))
        if (vp::Rigidbody* r = other->attachedRigidbody()) body = r->object();
    body->setActive(false);
    vp::engine().destroy(body);
}

VP_REGISTER(destroyOnEnemy) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
