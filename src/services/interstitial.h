// Interstitial: the interstitial ad loader of the ads manager.
#pragma once

#include "services/full_screen_ad_format.h"

namespace vorthane {

class Interstitial : public FullScreenAdFormat {
public:
    vp::sdk::AdFormat format() const override { return vp::sdk::AdFormat::Interstitial; }
    bool logsLoads() const override { return true; }
    // Shows the loaded ad (marking the manager's AdShown); then loads the next unless a load runs.
    void ShowAd();
};

}  // namespace vorthane
