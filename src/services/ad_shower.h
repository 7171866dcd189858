// AdShower: a scene component that asks for ads when its object shows (0.5 s of real time later)
// and puts the top banner back when it hides.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class AdShower : public vp::Behaviour {
public:
    // Show the top smart banner.
    bool ShowBanner = false;
    // Show the bottom-left medium rectangle (hiding the banner); on disable, back to the top banner.
    bool ShowRectBanner = false;
    // Show an interstitial.
    bool ShowIntestitial = false;

    void onEnable() override;
    void onDisable() override;

private:
    vp::Routine showAds();
};

}  // namespace vorthane
