/*
 * Swaps advertising banners as a panel opens and closes. Both hooks decide by the name stored on
 * enable, so renaming the object while it is shown does not change what closing does.
 */
#include "ui/rrr.h"

#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

void rrr::onEnable() {
    // Must come before adPanel(), which reads this field.
    ThisString = object()->name;
    if (!adPanel()) return;
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "rrr", "panel ads skipped")) {
        ads->ShowInterstitial();
        ads->ShowRectBanner(kBannerBottomLeft, kMediumRectangle);
        ads->HideBanner();
    }
}

void rrr::onDisable() {
    if (!adPanel()) return;
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "rrr", "banners not restored")) {
        // Reverses the two banner steps of onEnable; the interstitial has no counterpart.
        ads->HideRectBanner();
        ads->ShowBanner(kBannerTop, kSmartBanner);
    }
}

VP_REGISTER(rrr) { type.base<vp::Behaviour>().VP_FIELD(ThisString); }

}  // namespace vorthane
