/*
 * Turns swing events into damage. The event methods check that the holder is alive and pass on to
 * hit() or hitAround(), which differ in where they put the sphere and both end in strike().
 * hitThisSwing_ carries over between those calls, so a blow and a burst in one swing share their
 * victims. It is emptied only by beginSwing(), which has to come before each new swing or earlier
 * targets stay immune.
 */
#include "platform/controller/melee_manager.h"

#include <algorithm>

#include "platform/controller/guard_ai.h"
#include "platform/controller/melee_weapon.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/value.h"

namespace vp {

bool MeleeManager::equip(SceneObject* item) {
    if (!item || !item->alive() || item->destroyed()) {
        log::error("MeleeManager.equip: no weapon given");
        return false;
    }
    MeleeWeapon* w = item->getComponentInChildren<MeleeWeapon>(true);
    if (!w) {
        log::error("MeleeManager.equip: \"" + item->name + "\" carries no MeleeWeapon");
        return false;
    }
    // Leaves early for the weapon already in hand, before unequip() would drop it.
    if (weapon_.get() == w) return true;
    unequip();
    Transform* slot = transform().find(slotPath);
    // A holder without that path carries the weapon at its own origin.
    if (!slot) slot = &transform();
    item->transform().setParent(slot, false);
    item->transform().setLocalPosition(Vec3(0.0f));
    item->transform().setLocalRotation(Quat(1, 0, 0, 0));
    weapon_ = w;
    held_ = item;
    return true;
}

MeleeWeapon* MeleeManager::weapon() const { return weapon_.get(); }

void MeleeManager::unequip() {
    SceneObject* held = held_.get();
    weapon_ = nullptr;
    held_ = nullptr;
    if (held && !held->destroyed()) held->transform().setParent(nullptr, true);
}

float MeleeManager::damage() const {
    MeleeWeapon* w = weapon_.get();
    return w ? w->damage : fistDamage;
}

float MeleeManager::range() const {
    MeleeWeapon* w = weapon_.get();
    return w ? w->range : fistRange;
}

void MeleeManager::beginSwing() { hitThisSwing_.clear(); }

// Aims ahead of the holder on the flat, whatever its tilt; a vertical facing falls back to +Z.
int MeleeManager::hit(int tier) {
    float reach = std::max(range(), 0.1f);
    Transform& t = transform();
    Vec3 fwd = t.forward();
    fwd.y = 0.0f;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec3(0, 0, 1);
    // A sphere whose far side is at the reach and whose near side stays at the holder's body.
    float radius = std::max(hitRadius, reach * 0.5f);
    // With fists the reach is 1.2 and the radius 0.6, so the centre sits 0.6 m ahead and the
    // sphere spans 0 to 1.2 m. A reach under twice hitRadius makes the sphere extend behind the
    // holder, where strike() drops targets.
    return strike(t.position() + Vec3(0.0f, hitHeight, 0.0f) + fwd * (reach - radius), radius, tier, true);
}

int MeleeManager::hitAround(int tier) {
    return strike(transform().position() + Vec3(0.0f, hitHeight, 0.0f), std::max(burstRadius, 0.1f), tier, false);
}

int MeleeManager::strike(Vec3 centre, float radius, int tier, bool aheadOnly) {
    tier = std::clamp(tier, 1, 3);
    Transform& t = transform();
    Vec3 fwd = t.forward();
    fwd.y = 0.0f;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec3(0, 0, 1);
    // The default weapon does 20 at tier 1 and 60 at tier 3, which fells a guard with the default
    // 60 health in one blow.
    float amount = damage() * static_cast<float>(tier);
    int hits = 0;
    for (Collider* c : Physics::overlapSphere(centre, radius, enemyMask, false)) {
        SceneObject* o = c->object();
        // Skips the holder and whatever hangs under it, such as the held weapon.
        if (!o || o == object() || o->transform().isChildOf(&t)) continue;
        // A collider on a guard's child counts as the guard itself, so several colliders on one
        // body still make one hit.
        GuardAI* guard = o->getComponentInParent<GuardAI>();
        SceneObject* target = guard ? guard->object() : o;
        // Only what lies ahead of the holder's chest counts.
        Vec3 to = target->transform().position() - t.position();
        to.y = 0.0f;
        // Drops targets more than 90 degrees off the facing. One at the holder's very position has
        // no direction and counts as ahead.
        if (aheadOnly && glm::length(to) > 1e-3f && glm::dot(glm::normalize(to), fwd) < 0.0f) continue;
        if (std::any_of(hitThisSwing_.begin(), hitThisSwing_.end(), [&](const Ref<SceneObject>& r) { return r.get() == target; }))
            continue;
        hitThisSwing_.emplace_back(target);
        ++hits;
        if (guard) {
            guard->takeHit(amount);
        } else {
            Value arg(amount);
            // Other targets get the hit as a message by name, so they need no shared type with
            // GuardAI.
            engine().sendMessage(target, "takeHit", &arg);
        }
    }
    return hits;
}

// A holder without ThirdPersonPlayer counts as alive.
bool MeleeManager::holderDead() const {
    ThirdPersonPlayer* p = object()->getComponent<ThirdPersonPlayer>();
    return p && p->isDead();
}

// Does not start a swing itself, so repeated impact events without beginSwing() skip those already
// hit.
void MeleeManager::MeleeHit(int tier) {
    if (!holderDead()) hit(tier);
}

void MeleeManager::Energy() {
    if (!holderDead()) beginSwing();
}

void MeleeManager::Attack() {
    if (!holderDead()) hit(3);
}

void MeleeManager::Effect() {
    if (!holderDead()) hitAround(1);
}

VP_REGISTER(MeleeManager) {
    type.base<Behaviour>()
        .VP_FIELD(fistDamage)
        .VP_FIELD(fistRange)
        .VP_FIELD(hitRadius)
        .VP_FIELD(burstRadius)
        .VP_FIELD(hitHeight)
        .VP_FIELD(enemyMask)
        .VP_FIELD(slotPath)
        .VP_METHOD(equip)
        .VP_METHOD(unequip)
        .VP_METHOD(damage)
        .VP_METHOD(range)
        .VP_METHOD(beginSwing)
        .VP_METHOD(hit)
        .VP_METHOD(hitAround)
        .VP_METHOD(MeleeHit)
        .VP_METHOD(Energy)
        .VP_METHOD(Attack)
        .VP_METHOD(Effect);
}

}  // namespace vp
