/*
 * Checks each frame whether a remembered player is close enough, then heals that player, plays the
 * optional effect and sound, and destroys the item. Players are collected once in start(), so one
 * that appears later is not noticed.
 */
#include "brawl/units/health_pickup_nc.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "brawl/feedback/audio_player_nc.h"
#include "brawl/units/nc_health_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

void HealthPickupNC::start() {
    for (vp::SceneObject* p : vp::engine().findAllWithTag("Player")) players_.emplace_back(p);
}

void HealthPickupNC::lateUpdate() {
    const vp::Vec3 here = object()->transform().position();
    for (auto& player : players_) {
        if (!player) continue;
        // The limit itself is out of reach: with pickUpRange 1, a distance of exactly 1 does not
        // count.
        if (glm::distance(player->transform().position(), here) >= pickUpRange) continue;
        if (auto* health = player->getComponent<NCHealthSystem>()) {
            // The surplus is lost: 18 points plus 5 with a maximum of 20 gives 20.
            health->CurrentHp = std::clamp(health->CurrentHp + RestoreHP, 0, health->MaxHp);
            health->SendHealthUpdateEvent();
        } else {
            vp::log::info("no health system found on GameObject '" + player->name + "'.");
        }
        if (!pickupEffect.empty())
            if (vp::SceneObject* original = vp::resources().loadTemplate(pickupEffect))
                vp::engine().instantiate(*original, here, vp::Quat(1, 0, 0, 0));
        if (!pickupSFX.empty()) GlobalAudioPlayerNC::PlaySFXAtPosition(pickupSFX, here);
        vp::engine().destroy(object());
        // Stops at the first player in reach, so a second one standing there gets nothing from the
        // same item.
        return;
    }
}

VP_REGISTER(HealthPickupNC) {
    type.base<vp::Behaviour>().VP_FIELD(RestoreHP).VP_FIELD(pickupSFX).VP_FIELD(pickupEffect).VP_FIELD(pickUpRange);
}

}  // namespace vorthane
