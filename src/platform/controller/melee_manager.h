// MeleeManager: what the prisoner hits with. Holds the equipped weapon in the humanoid's
// right-hand slot and tests a swing's hit when the animator's "MeleeHit" event arrives: an
// overlap sphere in front of the holder on the enemy layers, each target hit once per swing,
// damage from the weapon or the fists times the event's tier.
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
    // The animator's impact event: hit(tier) unless the holder is dead.
    void MeleeHit(int tier);

private:
    Ref<MeleeWeapon> weapon_;
    Ref<SceneObject> held_;  // the object put into the slot
    std::vector<Ref<SceneObject>> hitThisSwing_;
};

}  // namespace vp
