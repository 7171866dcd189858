// FightAdsCalling: sits on a fight screen or panel and shows the ads set for it half a second after
// it opens; carries the back (mode selection) and replay (arcade mode again) buttons.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"

namespace vorthane {

class FightAdsCalling : public vp::Behaviour {
public:
    // The ads of this panel: bottom banner, interstitial, the cash offer, top-left rectangle, and
    // interstitial with rectangle.
    bool AdBanner = false, Interstitial = false, RewardedInterstitial = false, RectBanner = false, Both = false;

    // Starts the ads routine.
    void onEnable() override;
    // Takes the rectangle banner down.
    void onDisable() override;
    // Back to the mode selection.
    void BackBtn();
    // The arcade mode again.
    void SceneLoad();

private:
    vp::Routine showAds();
};

}  // namespace vorthane
