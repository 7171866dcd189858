// WeaponPickupNC: a weapon lying in the arena. It tells the nearest player when it comes within
// reach and when it leaves it; picked up, it hands its weapon to the player and goes.
#pragma once

#include <string>
#include <vector>

#include "brawl/units/nc_weapon.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class WeaponPickupNC : public vp::Behaviour {
public:
    NCWeapon weapon;                  // the weapon it gives
    std::string SFX;                  // sound on pickup
    std::string pickupEffect;         // template copied on pickup
    float pickUpRange = 1;            // reach

    // Remembers the players (objects tagged "Player").
    void start() override;
    // "ItemInRange" once when a player comes closer than the reach, "ItemOutOfRange" once when it leaves.
    void lateUpdate() override;
    // The player picks it up: effect, sound, the weapon handed over, the pickup gone.
    void OnPickup(vp::SceneObject* player);
    // Hands a copy of the weapon to the player's combat component (nothing for anything else).
    void GiveWeaponToPlayer(vp::SceneObject* player);
    // The player told that the item is in range, or nullptr.
    vp::SceneObject* playerInRange() const { return playerinRange_.get(); }

private:
    std::vector<vp::Ref<vp::SceneObject>> players_;
    vp::Ref<vp::SceneObject> playerinRange_;
};

}  // namespace vorthane
