// rrr: on a panel. Shown, a panel named "Pause" or "LevelFail" asks for an interstitial, shows
// the rectangle banner bottom-left and hides the top banner; hidden, it puts the banners back.
// Its name is the panel object's own name.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"

namespace vorthane {

class rrr : public vp::Behaviour {
public:
    // The panel's name, taken when shown.
    std::string ThisString;

    void onEnable() override;
    void onDisable() override;

private:
    bool adPanel() const { return ThisString == "Pause" || ThisString == "LevelFail"; }
};

}  // namespace vorthane
