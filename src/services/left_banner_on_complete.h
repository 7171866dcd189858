// LeftBannerOnComplete: on a level-end panel, shows the bottom-left rectangle banner 10 s after
// the panel appears and removes it when the panel goes.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class LeftBannerOnComplete : public vp::Behaviour {
public:
    void onEnable() override;
    // A panel gone before the 10 s ends its pending banner too.
    void onDisable() override;
    // Timed call: shows the rectangle banner.
    void activeLevelEndPanel();
};

}  // namespace vorthane
