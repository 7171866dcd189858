// ApplyAccessories: dresses the story prisoner as the inventory shop left it: the equipped
// outfit's material, the equipped accessory on, and the equipped weapon in the right hand.
#pragma once

#include <vector>

#include "platform/controller/melee_manager.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/render/material.h"

namespace vorthane {

class ApplyAccessories : public vp::Behaviour {
public:
    // The prisoner's body: its Outfit (else its renderer) wears the outfit material.
    vp::Ref<vp::SceneObject> skRenderer;
    // The outfit materials, by apparel index.
    std::vector<vp::Ref<vp::Material>> apperalMats;
    // Child i is accessory i.
    vp::Ref<vp::SceneObject> accessoriesContainer;
    // Child i is weapon i (weapon 0, the fists, carries no melee weapon).
    vp::Ref<vp::SceneObject> weaponContainer;
    // The controller's melee component; its right-hand weapon is the equipped weapon.
    vp::Ref<vp::MeleeManager> meleeManager;

    // Notes the weapons by index (they leave the container for the hand when equipped).
    void awake() override;
    // Applies the outfit and the accessories now and the weapon 1 s later.
    void onEnable() override;

    // Applies everything now (after the shop closes in a level).
    void apply();
    // The outfit and the accessories from their equip keys.
    void applyLooks();
    // The weapon from its equip keys: the equipped one in the hand, the others put away.
    void applyWeapons();

private:
    std::vector<vp::Ref<vp::SceneObject>> weapons_;
};

}  // namespace vorthane
