/*
 * Carries out the two parts of a weapon's wear that live outside its header: taking an on-hit
 * weapon's count out of reach, and leaving the broken pieces behind.
 */
#include "brawl/units/nc_weapon.h"

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

void NCWeapon::onHitSomething() {
    // Weapons of the other type keep their count when a swing lands.
    if (degenerateType == DEGENERATETYPENC::DEGENERATEONHIT) timesToUse = 1000;
}

void NCWeapon::BreakWeapon(vp::Vec3 where) const {
    if (WeaponEndState.empty()) return;
    // The copy is left unrotated, and a template that fails to load leaves nothing.
    if (vp::SceneObject* original = vp::resources().loadTemplate(WeaponEndState))
        vp::engine().instantiate(*original, where, vp::Quat(1, 0, 0, 0));
}

VP_REGISTER(DEGENERATETYPENC) { type.VP_ENUM(DEGENERATEONUSE).VP_ENUM(DEGENERATEONHIT); }

VP_REGISTER(NCWeapon) {
    type.VP_FIELD(weaponName)
        .VP_FIELD(playerHandPrefab)
        .VP_FIELD(WeaponEndState)
        .VP_FIELD(timesToUse)
        .VP_FIELD(degenerateType)
        .VP_FIELD(damageObject)
        .VP_FIELD(useSound)
        .VP_FIELD(breakSound);
}

}  // namespace vorthane
