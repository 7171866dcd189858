/*
 * Registers the attack record's fields with the reflection registry and holds no logic. The record
 * is registered without a base type, and IDamagableNC, an interface without fields, has no entry
 * of its own.
 */
#include "brawl/units/damage_object_nc.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(DamageObjectNC) {
    type.VP_FIELD(animTrigger)
        .VP_FIELD(damage)
        .VP_FIELD(duration)
        .VP_FIELD(comboResetTime)
        .VP_FIELD(forwardForce)
        .VP_FIELD(knockBackForce)
        .VP_FIELD(hitSFX)
        .VP_FIELD(knockDown)
        .VP_FIELD(slowMotionEffect)
        .VP_FIELD(DefenceOverride)
        .VP_FIELD(isGroundAttack)
        .VP_FIELD(animationClip)
        .VP_FIELD(animationSpeed)
        .VP_FIELD(CollSize)
        .VP_FIELD(collDistance)
        .VP_FIELD(collHeight)
        .VP_FIELD(hitTime)
        .VP_FIELD(inflictor);
}

}  // namespace vorthane
