// Apperal: one story-inventory item of its category, set on the shop's scene object.
#pragma once

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/render/material.h"

namespace vorthane {

struct Apperal {
    std::string Name;  // the item's ownership key in the store
    int apperalNo = 0;  // the item's number
    int apperalPrice = 0;  // price in coins
    vp::Ref<vp::Material> apperalMaterial;  // the outfit material
    vp::Ref<vp::SceneObject> meshRenderer;  // the shop's preview prisoner that wears it (its Outfit, else its renderer)
    bool isEquiped = false;  // read from the item's equip key at each refresh

    // Whether the store holds 1 under Name (a missing or corrupt key reads as not owned).
    bool apperalUnlocked() const;
    // Stores `value` under Name (1 owned).
    void setApperalUnlocked(int value) const;
};

}  // namespace vorthane
