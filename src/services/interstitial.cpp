/*
 * ShowAd shows a loaded ad and begins a new round at the first identifier; while a load is still
 * unanswered it does nothing.
 */
#include "services/interstitial.h"

#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"

namespace vorthane {

void Interstitial::ShowAd() {
    if (isLoaded()) {
        if (AdsManagerWrapper* m = manager()) m->AdShown = true;
        // A filled request leaves this flag set, so without clearing it the next load would not
        // start.
        AdLoading = false;
        vp::sdk::adNetwork().show(AdView);
    }
    if (!AdLoading) {
        AdCount = 0;
        LoadAd();
    }
}

VP_REGISTER(Interstitial) {
    type.base<FullScreenAdFormat>().VP_METHOD(ShowAd);
}

}  // namespace vorthane
