// RewardedPanelEnabling: pauses the game while its panel is open.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class RewardedPanelEnabling : public vp::Behaviour {
public:
    // Time scale 0.
    void onEnable() override;
    // Time scale 1.
    void onDisable() override;
};

}  // namespace vorthane
