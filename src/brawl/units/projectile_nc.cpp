/*
 * Launches a projectile once when it starts and from then on only reacts to trigger contacts.
 * Nothing steers it after start(), so its rotation at that moment fixes the whole flight.
 */
#include "brawl/units/projectile_nc.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

void ProjectileNC::start() {
    if (auto* body = object()->getComponent<vp::Rigidbody>()) body->setVelocity(object()->transform().forward() * speed);
    if (auto* collider = object()->getComponent<vp::Collider>()) collider->isTrigger = true;
    if (!EffectOnSpawn.empty())
        if (vp::SceneObject* original = vp::resources().loadTemplate(EffectOnSpawn))
            vp::engine().instantiate(*original, object()->transform().position(), vp::Quat(1, 0, 0, 0));
}

void ProjectileNC::onTriggerEnter(vp::Collider* other) {
    // Colliders without the target tag are passed through, and the projectile flies on.
    if (!other || !other->object()->compareTag(targetTag)) return;
    if (auto* target = other->object()->getComponent<IDamagableNC>()) target->Hit(damage);
    // This does not depend on the Hit above: a tagged object with no IDamagableNC still uses up
    // the projectile.
    if (destroyOnHit) vp::engine().destroy(object());
}

VP_REGISTER(ProjectileNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(speed)
        .VP_FIELD(direction)
        .VP_FIELD(destroyOnHit)
        .VP_FIELD(EffectOnSpawn)
        .VP_FIELD(damage)
        .VP_FIELD(targetTag)
        .VP_METHOD(SetDamage);
}

VP_REGISTER(NCProjectileSpawnPos) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
