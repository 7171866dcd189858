// HealthPickupNC: an item lying in the arena that gives the player hit points when it comes near.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class HealthPickupNC : public vp::Behaviour {
public:
    int RestoreHP = 1;          // points given
    std::string pickupSFX;      // sound at the item when taken
    std::string pickupEffect;   // template copied when taken
    float pickUpRange = 1;      // reach

    // Remembers the players (objects tagged "Player").
    void start() override;
    // A player within reach takes it, even at full health.
    void lateUpdate() override;

private:
    std::vector<vp::Ref<vp::SceneObject>> players_;
};

}  // namespace vorthane
