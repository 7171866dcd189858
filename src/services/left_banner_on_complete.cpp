/*
 * Enabling schedules activeLevelEndPanel by name, and disabling cancels it under the same name
 * before hiding the rectangle banner. Without an ads manager both banner calls are skipped.
 */
#include "services/left_banner_on_complete.h"

#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"

namespace vorthane {

namespace {
constexpr double kDelay = 10;  // game seconds after the panel shows
}  // namespace

// The string must stay equal to the method's registered name and to the one cancelled in
// onDisable.
void LeftBannerOnComplete::onEnable() { invoke("activeLevelEndPanel", kDelay); }

void LeftBannerOnComplete::onDisable() {
    cancelInvoke("activeLevelEndPanel");
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->HideRectBanner();
}

void LeftBannerOnComplete::activeLevelEndPanel() {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get())
        ads->ShowRectBanner(kBannerBottomLeft, kMediumRectangle);
}

VP_REGISTER(LeftBannerOnComplete) {
    type.base<vp::Behaviour>().VP_METHOD(activeLevelEndPanel);
}

}  // namespace vorthane
