#include "services/rewarded_interstitial.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void RewardedInterstitial::ShowAd(std::function<void()> onReward) {
    // As the rewarded video: the next ad loads after a show, and a show request with nothing
    // loaded or loading starts a load.
    Rewarded::ShowAd(std::move(onReward));
}

VP_REGISTER(RewardedInterstitial) {
    type.base<Rewarded>();
}

}  // namespace vorthane
