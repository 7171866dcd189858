/*
 * Shows the player's health and the running combo, driven by two program-wide events. Each landed
 * blow updates the count and damage at once, while update only watches for the combo running out.
 */
#include "brawl/hud/fight_hud_nc.h"

#include <string>

#include "brawl/player/player_combat_nc.h"
#include "brawl/units/nc_health_system.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void FightHudNC::onEnable() {
    NCHealthSystem::onHealthChange.add(this, &FightHudNC::OnHealthChange);
    PlayerCombatNC::onHitLanded.add(this, &FightHudNC::OnHitLanded);
}

// Mirrors onEnable exactly; the events are shared by the program and would otherwise keep calling
// a disabled HUD.
void FightHudNC::onDisable() {
    NCHealthSystem::onHealthChange.remove(this, &FightHudNC::OnHealthChange);
    PlayerCombatNC::onHitLanded.remove(this, &FightHudNC::OnHitLanded);
}

void FightHudNC::OnHealthChange(float percentage, vp::SceneObject* unit) {
    if (unit && unit->compareTag("Player") && healthFill) healthFill->setFillAmount(percentage);
}

void FightHudNC::OnHitLanded(int damage) {
    const double now = vp::engine().time().time;
    // Checked here as well as in update, since a late blow may arrive before update has cleared
    // the count. With a timeout of 1.5, blows at 1.0, 2.0 and 4.0 count 1, 2 and then 1 again.
    if (now - lastHit_ > comboTimeout) count_ = damage_ = 0;
    ++count_;
    damage_ += damage;
    lastHit_ = now;
    // A single blow shows nothing; blows of 3 and 4 damage read "2 HITS  7 DMG".
    if (comboText) comboText->setText(count_ >= 2 ? std::to_string(count_) + " HITS  " + std::to_string(damage_) + " DMG" : "");
}

void FightHudNC::update() {
    // The count test makes the clearing happen once per combo, not on every idle frame.
    if (count_ > 0 && vp::engine().time().time - lastHit_ > comboTimeout) {
        count_ = damage_ = 0;
        if (comboText) comboText->setText("");
    }
}

VP_REGISTER(FightHudNC) {
    type.base<vp::Behaviour>().VP_FIELD(healthFill).VP_FIELD(comboText).VP_FIELD(comboTimeout).VP_METHOD(comboCount);
}

}  // namespace vorthane
