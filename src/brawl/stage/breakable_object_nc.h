// BreakableObjectNC: a prop that blows can reach — it sounds, leaves a broken version, may drop
// an item that pops up, and may go.
#pragma once

#include <string>

#include "brawl/units/damage_object_nc.h"
#include "platform/engine/behaviour.h"

namespace vorthane {

class BreakableObjectNC : public vp::Behaviour, public IDamagableNC {
public:
    std::string hitSFX;              // sound when hit ("" none)
    std::string destroyedGO;         // template of the broken version
    bool orientToImpactDir = false;  // the broken version faces away from the blow's side
    std::string spawnItem;           // template dropped when hit (it carries a rigid body)
    float spawnChance = 100;         // percent chance of the drop
    bool destroyOnHit = false;       // the prop goes when hit

    // Joins the "DestroyableObject" layer that hit boxes reach.
    void start() override;
    // A blow landed.
    void Hit(DamageObjectNC DO) override;

private:
    bool broken_ = false;
};

}  // namespace vorthane
