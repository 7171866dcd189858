// NCWeapon: a weapon the player can carry — what the hand shows, its attack, its wear rule and
// what is left of it when it breaks. Configured on each weapon pickup.
#pragma once

#include <string>

#include "brawl/units/damage_object_nc.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

// How a weapon wears: never (on use) or at the end of the swing begun on its last use (on hit).
enum class DEGENERATETYPENC { DEGENERATEONUSE = 0, DEGENERATEONHIT = 1 };

struct NCWeapon {
    std::string weaponName;                       // display name
    std::string playerHandPrefab;                 // template shown in the hand while carried
    std::string WeaponEndState;                   // template left where the weapon broke
    int timesToUse = 1;                           // wear count: an on-hit weapon swung at exactly 1 breaks
    DEGENERATETYPENC degenerateType = DEGENERATETYPENC::DEGENERATEONUSE;
    DamageObjectNC damageObject;                  // the weapon's attack
    std::string useSound;                         // sound of a swing ("" none)
    std::string breakSound;                       // sound of the break ("" none)

    // A swing of an on-use weapon: the count is set far out of reach.
    void useWeapon() { timesToUse = 1000; }
    // The swing hit something: an on-hit weapon's count goes out of reach for this carry.
    void onHitSomething();
    // The broken pieces at `where` (nothing without WeaponEndState).
    void BreakWeapon(vp::Vec3 where) const;
};

}  // namespace vorthane
