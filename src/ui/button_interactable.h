// ButtonInteractable: blocks and unblocks the on-screen controls: the movement stick and, with
// disableAllOtherControls, the pointer hits of every listed button's image.
#pragma once

#include <vector>

#include "platform/controller/movement_joystick.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/button.h"

namespace vorthane {

class ButtonInteractable : public vp::Behaviour {
public:
    // The on-screen movement stick.
    vp::Ref<vp::MovementJoystick> joyStick;
    bool disableAllOtherControls = false;
    std::vector<vp::Ref<vp::Button>> controllButtons;

    // The stick stops taking input (and the buttons presses).
    void InteractableFalse();
    // The stick (and the buttons) take input again.
    void InteractableTrue();

private:
    void set(bool on);
};

}  // namespace vorthane
