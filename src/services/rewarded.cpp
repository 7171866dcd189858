/*
 * Shows a loaded rewarded ad and hands out its reward in two steps: the service's callback raises
 * isRewarded, and the next update runs the stored callback.
 */
#include "services/rewarded.h"

#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"

namespace vorthane {

bool Rewarded::showLoaded(std::function<void()> onReward) {
    if (!isLoaded()) return false;
    RewardHandle = std::move(onReward);
    if (AdsManagerWrapper* m = manager()) m->AdShown = true;
    AdLoading = false;
    // The callback holds a handle and checks it, since this object may be gone when the reward
    // arrives.
    vp::Ref<Rewarded> self = this;
    // The service may report the reward outside the frame loop: only the flag is set here.
    AdView->onRewardEarned = [self] {
        if (Rewarded* s = self.get()) s->isRewarded = true;
    };
    vp::sdk::adNetwork().show(AdView);
    return true;
}

void Rewarded::ShowAd(std::function<void()> onReward) {
    showLoaded(std::move(onReward));
    if (!AdLoading) {
        AdCount = 0;
        LoadAd();
    }
}

void Rewarded::update() {
    if (!isRewarded) return;
    isRewarded = false;
    // Moved out and cleared before the call, so a callback that shows another ad can store a new
    // handler without losing it.
    std::function<void()> handle = std::move(RewardHandle);
    RewardHandle = nullptr;
    if (handle) handle();
}

VP_REGISTER(Rewarded) {
    type.base<FullScreenAdFormat>().VP_FIELD(isRewarded);
}

}  // namespace vorthane
