// SpecialAnimationsForPrisoner: on the prisoner, the effects of its special attacks. The attack
// animations' events ("Energy", "Attack", "Effect") land here for the pictures and on the
// prisoner's MeleeManager for the blows; each effect is a copy of a template, unrotated, removed
// after 4 s.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"

namespace vp {
class SceneObject;
}

namespace vorthane {

class SpecialAnimationsForPrisoner : public vp::Behaviour {
public:
    // Effect templates (content/templates) of the three events.
    std::string EnergyRed = "FxEnergyRed";
    std::string Attack24 = "FxAttack24";
    std::string Effect19 = "FxEffect19";

    // The gathering energy at the prisoner.
    void Energy();
    // The blow's flash, 1.5 m along -x from the prisoner.
    void Attack();
    // The closing burst at the prisoner.
    void Effect();

private:
    vp::SceneObject* spawn(const std::string& name, vp::Vec3 at);
};

}  // namespace vorthane
