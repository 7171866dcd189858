/*
 * Each time the panel is enabled a coroutine rewrites the message once a second, then requests the
 * video, restores the count and hides the panel.
 */
#include "economy/unlock_character_panel.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

namespace {

constexpr int kRecount = 5;

}  // namespace

void UnlockCharacterPanel::onEnable() { startRoutine(count(), "count"); }

vp::Routine UnlockCharacterPanel::count() {
    while (i > 0) {
        if (vp::Text* text = msg.get()) text->setText("Ads Starting in " + std::to_string(i) + " sec");
        co_await vp::waitRealSeconds(1);
        --i;
    }
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "UnlockCharacterPanel", "video skipped"))
        ads->ShowRewardedVideo(Reward);
    // The count is a field that outlasts the run; left at 0, the next opening would skip the loop
    // and request the video at once.
    i = kRecount;
    object()->setActive(false);
}

void UnlockCharacterPanel::Nothanks() {
    i = kRecount;
    object()->setActive(false);
}

VP_REGISTER(UnlockCharacterPanel) {
    type.base<vp::Behaviour>().VP_FIELD(msg).VP_FIELD(i).VP_METHOD(Nothanks);
}

}  // namespace vorthane
