/*
 * Requests ads through the registered AdsManagerWrapper a moment after its object is enabled, as
 * its three flags select. Disabling it undoes the rectangle banner alone.
 */
#include "services/ad_shower.h"

#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"

namespace vorthane {

namespace {
constexpr double kDelay = 0.5;  // real seconds after the object shows
}  // namespace

void AdShower::onEnable() { startRoutine(showAds(), "showAds"); }

vp::Routine AdShower::showAds() {
    co_await vp::waitRealSeconds(kDelay);
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
    if (!ads) co_return;
    if (ShowBanner) ads->ShowBanner(kBannerTop, kSmartBanner);
    if (ShowRectBanner) {
        ads->ShowRectBanner(kBannerBottomLeft, kMediumRectangle);
        // With both banner flags set, the top banner requested above is taken down again.
        ads->HideBanner();
    }
    if (ShowIntestitial) ads->ShowInterstitial();
}

void AdShower::onDisable() {
    if (!ShowRectBanner) return;
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) {
        ads->HideRectBanner();
        // Once the manager is ready, HideRectBanner has already made this request and the call
        // returns early; it matters before then.
        ads->ShowBanner(kBannerTop, kSmartBanner);
    }
}

VP_REGISTER(AdShower) {
    type.base<vp::Behaviour>().VP_FIELD(ShowBanner).VP_FIELD(ShowRectBanner).VP_FIELD(ShowIntestitial);
}

}  // namespace vorthane
