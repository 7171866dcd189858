// ComboGaugeRefill: after the combo attack the gauge refills over `refillSeconds` of game time;
// when it is full the combo button is interactable again.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace vorthane {

class ComboGaugeRefill : public vp::Behaviour {
public:
    // The combo button and its gauge (the HUD manager's when unset).
    vp::Ref<vp::Button> comboButton;
    vp::Ref<vp::Image> comboFillerImage;
    // Seconds from empty to full.
    float refillSeconds = 4.0f;

    // Takes the HUD manager's button and gauge when none are set.
    void start() override;
    // While the button is not interactable: raises the fill; at full, the button is usable again.
    void update() override;
};

}  // namespace vorthane
