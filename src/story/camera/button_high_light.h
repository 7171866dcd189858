// ButtonHighLight: blinks its own image, on and off every 0.25 s of game time, while shown.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/image.h"

namespace vorthane {

class ButtonHighLight : public vp::Behaviour {
public:
    // Takes its image and starts blinking.
    void onEnable() override;

private:
    vp::Routine blink();
    vp::Ref<vp::Image> image;
};

}  // namespace vorthane
