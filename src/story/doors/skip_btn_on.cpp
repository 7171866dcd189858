#include "story/doors/skip_btn_on.h"

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

namespace {

constexpr double kSkipDelay = 1.5;

}  // namespace

void SkipBtnOn::awake() {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->ShowBanner(kBannerTop, kSmartBanner);
    else vp::log::error("SkipBtnOn: no AdsManagerWrapper, banner skipped");
}

void SkipBtnOn::onEnable() { invoke("SkipBtnOnn", kSkipDelay); }

void SkipBtnOn::SkipBtnOnn() {
    if (vp::SceneObject* b = SkipBtn.get()) b->setActive(true);
}

VP_REGISTER(SkipBtnOn) { type.base<vp::Behaviour>().VP_FIELD(SkipBtn).VP_METHOD(SkipBtnOnn); }

}  // namespace vorthane
