// RewardedInterstitial: the rewarded-interstitial loader; shown like a rewarded video.
#pragma once

#include "services/rewarded.h"

namespace vorthane {

class RewardedInterstitial : public Rewarded {
public:
    vp::sdk::AdFormat format() const override { return vp::sdk::AdFormat::RewardedInterstitial; }
    bool logsLoads() const override { return false; }
    // As Rewarded::ShowAd; with no ad loaded and none loading, it also starts a load.
    void ShowAd(std::function<void()> onReward) override;
};

}  // namespace vorthane
