// GetHealth: the extra-health offer — a rewarded video adds health to the player.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class GetHealth : public vp::Behaviour {
public:
    vp::Ref<vp::SceneObject> Player;    // the player with its health component
    int AddHealth = 50;                 // health the video gives
    vp::Ref<vp::SceneObject> animator;  // carried

    // The video, when one is ready; its reward adds AddHealth once.
    void WatchAddForHealth();
    // Does nothing.
    void Respawn() {}
};

}  // namespace vorthane
