// InventoryButtonAnimation: an inventory button that draws attention (its animator runs) once
// the player has unlocked more than the first three story levels.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class InventoryButtonAnimation : public vp::Behaviour {
public:
    // Switches the animator on the same object on when the stored "Levels" is above 2.
    void onEnable() override;
};

}  // namespace vorthane
