// Weapons: one story-inventory item of its category, set on the shop's scene object.
#pragma once

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

struct Weapons {
    std::string Name;  // the item's ownership key in the store
    int weaponNo = 0;  // the item's number
    int weaponPrice = 0;  // price in coins
    vp::Ref<vp::SceneObject> objt;  // the preview model shown in the shop (optional)
    bool isEquiped = false;  // read from the item's equip key at each refresh

    // Whether the store holds 1 under Name (a missing or corrupt key reads as not owned).
    bool weaponUnlocked() const;
    // Stores `value` under Name (1 owned).
    void setWeaponUnlocked(int value) const;
};

}  // namespace vorthane
