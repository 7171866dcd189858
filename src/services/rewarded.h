// Rewarded: the rewarded-video loader. The reward callback runs on the first frame after the
// ads service reported the reward.
#pragma once

#include <functional>

#include "services/full_screen_ad_format.h"

namespace vorthane {

class Rewarded : public FullScreenAdFormat {
public:
    // The ads service reported the reward; the callback runs on the next update.
    bool isRewarded = false;
    // The reward callback of the ad being shown.
    std::function<void()> RewardHandle;

    vp::sdk::AdFormat format() const override { return vp::sdk::AdFormat::Rewarded; }
    bool logsLoads() const override { return true; }
    // Shows the loaded ad with `onReward` as its reward callback; then loads the next unless a
    // load runs.
    virtual void ShowAd(std::function<void()> onReward);
    // Runs (and forgets) the reward callback once the reward has been reported.
    void update() override;

protected:
    // Shows the loaded ad; false when none is loaded.
    bool showLoaded(std::function<void()> onReward);
};

}  // namespace vorthane
