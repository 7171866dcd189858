#include "services/app_open.h"

#include "platform/engine/clock.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"

namespace vorthane {

namespace {
constexpr double kReturnInterval = 30;  // seconds between app-open ads on return to the foreground
constexpr double kShowDelay = 0.1;      // game seconds between the notice and the ad
constexpr double kReloadDelay = 1;      // game seconds before the next load
}  // namespace

void AppOpen::start() { Time1ForAds = vp::wallClock().utcSeconds(); }

void AppOpen::onApplicationPause(bool paused) {
    if (paused) return;
    AdsManagerWrapper* m = manager();
    if (m && m->AdShown) {
        m->AdShown = false;
        return;
    }
    const double now = vp::wallClock().utcSeconds();
    if (now - Time1ForAds > kReturnInterval) {
        Time1ForAds = now;
        ShowAd();
    }
}

void AppOpen::ShowAd() {
    if (isLoaded()) {
        if (AdsManagerWrapper* m = manager()) {
            m->HideBanner();
            if (vp::SceneObject* notice = m->AdsNotifierPanel.get()) {
                notice->transform().setAsLastSibling();  // over whatever panel is open
                notice->setActive(true);
            }
        }
        invoke("showLoadedAd", kShowDelay);
    }
    invoke("reloadAd", kReloadDelay);
}

void AppOpen::showLoadedAd() {
    // The notice never stays up without an ad behind it.
    if (!isLoaded() || !vp::sdk::adNetwork().show(AdView)) {
        adClosed();
        return;
    }
    AdLoading = false;
}

void AppOpen::reloadAd() {
    if (AdLoading) return;
    AdCount = 0;
    LoadAd();
}

void AppOpen::adLoaded() {
    vp::Ref<AppOpen> self = this;
    AdView->onClosed = [self] {
        if (AppOpen* s = self.get()) s->adClosed();
    };
}

void AppOpen::adClosed() {
    AdsManagerWrapper* m = manager();
    if (!m) return;
    if (m->AdsNotifierPanel) m->AdsNotifierPanel->setActive(false);
    m->ShowBanner(m->LastBannerPosition, kSmartBanner);
}

VP_REGISTER(AppOpen) {
    type.base<FullScreenAdFormat>()
        .VP_STATIC(Time1ForAds)
        .VP_METHOD(ShowAd)
        .VP_METHOD(showLoadedAd)
        .VP_METHOD(reloadAd)
        .VP_METHOD(adClosed);
}

}  // namespace vorthane
