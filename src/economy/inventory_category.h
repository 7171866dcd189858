// InventoryCategory: the story inventory's three item lists, set on the shop's scene object.
#pragma once

#include <vector>

#include "economy/accessories.h"
#include "economy/apperal.h"
#include "economy/weapons.h"
#include "platform/engine/behaviour.h"

namespace vorthane {

class InventoryCategory : public vp::Behaviour {
public:
    // Weapons; item 0 ("Fist") is free.
    std::vector<Weapons> weapons;
    // Outfits; item 0 ("Orange") is free.
    std::vector<Apperal> apperals;
    // Accessories; item 0 ("None1") is free.
    std::vector<Accessories> accessories;
};

}  // namespace vorthane
