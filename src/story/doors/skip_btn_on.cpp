/*
 * Requests a banner on awake and, on each enable, schedules the skip button's appearance by a
 * named timed call.
 */
#include "story/doors/skip_btn_on.h"

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

namespace {

constexpr double kSkipDelay = 1.5;

}  // namespace

void SkipBtnOn::awake() {
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "SkipBtnOn", "banner skipped"))
        ads->ShowBanner(kBannerTop, kSmartBanner);
}

// The call is made by name, so the string must match the method registered with VP_METHOD.
void SkipBtnOn::onEnable() { invoke("SkipBtnOnn", kSkipDelay); }

void SkipBtnOn::SkipBtnOnn() {
    if (vp::SceneObject* b = SkipBtn.get()) b->setActive(true);
}

VP_REGISTER(SkipBtnOn) { type.base<vp::Behaviour>().VP_FIELD(SkipBtn).VP_METHOD(SkipBtnOnn); }

}  // namespace vorthane
