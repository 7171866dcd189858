/*
 * Each enabling starts a routine that waits half a second and then asks the shared ads manager for
 * whichever ads the flags select. The flags are tested one after another, so several can be
 * requested on one opening. Disabling takes down the rectangle banner, and the two button methods
 * only request a scene load.
 */
#include "fight/fight_ads_calling.h"

#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "shell/scene_numbers.h"  // meets: the scene catalogue's build indices

namespace vorthane {

void FightAdsCalling::onEnable() { startRoutine(showAds(), "showAds"); }

vp::Routine FightAdsCalling::showAds() {
    co_await vp::waitSeconds(0.5);
    // Looked up after the wait, so a manager that appears during that half second is still found.
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "FightAdsCalling", "ads skipped");
    if (!ads) co_return;
    if (AdBanner) {
        ads->HideBanner();
        ads->ShowBanner(kBannerBottom, kSmartBanner);
    }
    if (Interstitial) ads->ShowInterstitial();
    if (RewardedInterstitial) ads->ShowRewardedInterStitialHandler();
    if (RectBanner) ads->ShowRectBanner(kBannerTopLeft, kMediumRectangle);
    if (Both) {
        ads->ShowInterstitial();
        ads->ShowRectBanner(kBannerTopLeft, kMediumRectangle);
    }
}

void FightAdsCalling::onDisable() {
    // Read directly, without a skip message: with no manager there is nothing to ask.
    if (auto* ads = AdsManagerWrapper::Instance.get()) ads->HideRectBanner();
}

void FightAdsCalling::BackBtn() { vp::scenes().requestLoad(scene_numbers::kModeSelection); }

void FightAdsCalling::SceneLoad() { vp::scenes().requestLoad(scene_numbers::kArcadeMode); }

VP_REGISTER(FightAdsCalling) {
    type.base<vp::Behaviour>()
        .VP_FIELD(AdBanner)
        .VP_FIELD(Interstitial)
        .VP_FIELD(RewardedInterstitial)
        .VP_FIELD(RectBanner)
        .VP_FIELD(Both)
        .VP_METHOD(BackBtn)
        .VP_METHOD(SceneLoad);
}

}  // namespace vorthane
