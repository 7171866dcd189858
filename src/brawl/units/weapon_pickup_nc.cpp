/*
 * Watches the distance to the remembered players each frame and reports crossings of the pickup
 * range by message. One player at a time holds the in-range place, and others get no notice until
 * it is free. Picking up plays the effects, hands over the weapon and then removes the object.
 */
#include "brawl/units/weapon_pickup_nc.h"

#include <glm/geometric.hpp>

#include "brawl/feedback/audio_player_nc.h"
#include "brawl/player/player_combat_nc.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/value.h"
#include "platform/scene/resources.h"

namespace vorthane {

void WeaponPickupNC::start() {
    // Players are gathered once, so one that appears later is not noticed.
    for (vp::SceneObject* p : vp::engine().findAllWithTag("Player")) players_.emplace_back(p);
}

void WeaponPickupNC::lateUpdate() {
    const vp::Vec3 here = object()->transform().position();
    // The pickup's own object travels as the message argument, telling the receiver which item is
    // meant.
    const vp::Value self(static_cast<const vp::Identity*>(object()));
    for (auto& player : players_) {
        if (!player) continue;
        const float d = glm::distance(player->transform().position(), here);
        // The held place makes the notice a single one, not one per frame.
        if (d < pickUpRange && !playerinRange_) {
            playerinRange_ = player.get();
            vp::engine().sendMessage(player.get(), "ItemInRange", &self);
            return;
        }
        // A distance exactly equal to the range triggers neither branch, so the last state stands.
        if (d > pickUpRange && playerinRange_ == player.get()) {
            vp::engine().sendMessage(player.get(), "ItemOutOfRange", &self);
            playerinRange_ = nullptr;
        }
    }
}

void WeaponPickupNC::OnPickup(vp::SceneObject* player) {
    if (!pickupEffect.empty())
        if (vp::SceneObject* original = vp::resources().loadTemplate(pickupEffect))
            vp::engine().instantiate(*original, object()->transform().position(), vp::Quat(1, 0, 0, 0));
    GlobalAudioPlayerNC::PlaySFX(SFX);
    GiveWeaponToPlayer(player);
    // Comes last, because the steps above still read this object's position and weapon.
    vp::engine().destroy(object());
}

void WeaponPickupNC::GiveWeaponToPlayer(vp::SceneObject* player) {
    if (!player) return;
    if (auto* combat = player->getComponent<PlayerCombatNC>()) combat->equipWeapon(weapon);
}

VP_REGISTER(WeaponPickupNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(weapon)
        .VP_FIELD(SFX)
        .VP_FIELD(pickupEffect)
        .VP_FIELD(pickUpRange)
        .VP_METHOD(OnPickup)
        .VP_METHOD(GiveWeaponToPlayer);
}

}  // namespace vorthane
