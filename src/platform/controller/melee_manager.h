// MeleeManager: what the prisoner hits with. Holds the equipped weapon in the humanoid's
// right-hand slot and tests a swing's hit when the animator's "MeleeHit" event arrives: an
// overlap sphere in front of the holder on the enemy layers, each target hit once per swing,
// damage from the weapon or the fists times the event's tier. A special move's events land
// through it as well: "Energy" starts its swing, "Attack" is its blow in front (tier 3) and
// "Effect" its closing burst all round the holder (tier 1, on whoever the blow missed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class MeleeWeapon;
class SceneObject;

class MeleeManager : public Behaviour {
public:
    // Damage of a bare-handed hit at tier 1.
    float fistDamage = 10.0f;
    // Reach of a bare-handed hit (metres in front of the holder).
    float fistRange = 1.2f;
    // Smallest radius of the hit sphere.
    float hitRadius = 0.6f;
    // Radius of a special move's closing burst around the holder (metres).
    float burstRadius = 2.0f;
    // Height of the hit sphere's centre above the holder's feet.
    float hitHeight = 1.0f;
    // Layers a hit tests (default: the "Enemy" layer).
    int32_t enemyMask = 1 << 9;
    // Path of the hand slot under the holder.
    std::string slotPath = "Hips/Spine/Chest/ShoulderR/UpperArmR/ForearmR/HandR/WeaponSlotR";

    // Moves `weapon` (an object carrying MeleeWeapon) into the hand slot, dropping the one held;
    // false (with an error line) when it is missing or carries none.
    bool equip(SceneObject* weapon);
    // Drops the held weapon where it is (unparented); nothing when bare-handed.
    void unequip();
    // The held weapon, or nullptr.
    MeleeWeapon* weapon() const;
    // Damage and reach of a tier-1 hit now (weapon or fists).
    float damage() const;
    float range() const;
    // Starts a new swing: every target can be hit once again.
    void beginSwing();
    // Tests the swing's hit now at damage tier `tier` (1..3); returns how many targets it hit.
    int hit(int tier);
    // Tests a burst all round the holder now at damage tier `tier`; returns how many it hit.
    int hitAround(int tier);
    // The animator's impact event: hit(tier) unless the holder is dead.
    void MeleeHit(int tier);
    // A special move's events (nothing while the holder is dead): the swing starts, the blow
    // in front lands (tier 3), the burst around lands (tier 1).
    void Energy();
    void Attack();
    void Effect();

private:
    bool holderDead() const;
    int strike(Vec3 centre, float radius, int tier, bool aheadOnly);

    Ref<MeleeWeapon> weapon_;
    Ref<SceneObject> held_;  // the object put into the slot
    std::vector<Ref<SceneObject>> hitThisSwing_;
};

}  // namespace vp
