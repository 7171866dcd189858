// DamageObjectNC: one configured attack, everything it carries from the attacker to whatever it
// hits; IDamagableNC: what a landed attack reaches.
#pragma once

#include <string>

#include "platform/animation/animation_clip.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

struct DamageObjectNC {
    DamageObjectNC() = default;
    // An attack of `_damage` hit points by `_inflictor`; every other field at its default.
    DamageObjectNC(int _damage, vp::SceneObject* _inflictor) : damage(_damage), inflictor(_inflictor) {}

    std::string animTrigger;             // trigger fired on the attacker; empty: the slot is skipped
    int damage = 0;                      // hit points taken from the target
    float duration = 1;                  // seconds from the start to the attacker's "Ready"
    float comboResetTime = 0.5f;         // second part of the combo window
    float forwardForce = 0;              // push along the facing when the attack starts
    float knockBackForce = 0;            // carried
    std::string hitSFX;                  // sound at the target when the hit lands
    bool knockDown = false;              // knocks the target down
    bool slowMotionEffect = false;       // brief slow motion when an enemy takes it
    bool DefenceOverride = false;        // cannot be blocked
    bool isGroundAttack = false;         // reaches an enemy lying on the ground
    vp::Ref<vp::AnimationClip> animationClip;  // carried
    float animationSpeed = 1;            // carried
    float CollSize = 0;                  // edge of the cubic hit box
    float collDistance = 0;              // jump-kick box offset along X, times the direction
    float collHeight = 0;                // jump-kick box height; height of an enemy's hit effect
    float hitTime = 0;                   // carried
    vp::Ref<vp::SceneObject> inflictor;  // the attacker that used the record last
};

// Whatever an attack can land on: the player, an enemy, a breakable prop.
class IDamagableNC {
public:
    virtual ~IDamagableNC() = default;
    // The attack `DO` has landed on the implementer.
    virtual void Hit(DamageObjectNC DO) = 0;
};

}  // namespace vorthane
