// FightHudNC: the fight's numbers on screen — the prisoner's health bar and a combo counter of
// the blows landed in a row with their damage, big enough to read at arm's length.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vorthane {

class FightHudNC : public vp::Behaviour {
public:
    vp::Ref<vp::Image> healthFill;  // filled with the prisoner's share of health
    vp::Ref<vp::Text> comboText;    // "3 HITS  7 DMG" while a combo runs
    float comboTimeout = 1.5f;      // seconds without a landed blow that end a combo

    // Listens to the health event and the prisoner's landed blows.
    void onEnable() override;
    void onDisable() override;
    // Clears the counter once the combo has lapsed.
    void update() override;

    // A unit's health changed (the prisoner's fills the bar).
    void OnHealthChange(float percentage, vp::SceneObject* unit);
    // The prisoner landed a blow of `damage`.
    void OnHitLanded(int damage);
    // Blows in the current combo.
    int comboCount() const { return count_; }

private:
    int count_ = 0;
    int damage_ = 0;
    double lastHit_ = -1000;
};

}  // namespace vorthane
