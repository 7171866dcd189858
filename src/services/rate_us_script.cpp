/*
 * Decides whether to offer the rating panel or load the next scene each time the object is
 * enabled, and handles the answers given on the panel. onEnable either shows the panel and waits,
 * or calls NoThanks directly; the star and review handlers reach NoThanks through a delayed
 * invoke. PanelShown is static, so the alternation between offering and skipping carries over from
 * one scene object to the next within a run, while a non-zero stored CanShowReviewPanel value ends
 * the offers.
 */
#include "services/rate_us_script.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/store_review.h"
#include "services/ads_manager_wrapper.h"
#include "services/remote_values.h"
#include "shell/progress_keys.h"  // meets: the store's keys
#include "shell/scene_numbers.h"  // meets: the scene catalogue's build indices

namespace vorthane {

namespace {

constexpr double kLeaveDelay = 0.2;
constexpr int kModeSecret = 1;
// The remote defaults, used when no remote-values object exists.
constexpr int kSecretBoundDefault = 5;
constexpr int kArcadeBoundDefault = 3;
constexpr int kReviewLevelDefault = 1;

}  // namespace

void runStoreReviewFlow() {
    vp::sdk::storeReview().requestReviewFlow([](const vp::sdk::ReviewRequest& flow) {
        if (flow.error != 0) {
            vp::log::error("Review flow request failed with error " + std::to_string(flow.error));
            return;
        }
        vp::sdk::storeReview().launchReviewFlow(flow, [] { vp::log::info("Review flow finished"); });
    });
}

void RateUsScript::onEnable() {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->HideRectBanner();
    auto& store = vp::prefs();
    if (store.getInt(CanShowReviewPanel) != 0) {
        NoThanks();
        return;
    }
    RemoteValues* remote = RemoteValues::Instance.get();
    const int threshold = remote ? remote->GetReviewLevelNumber() : kReviewLevelDefault;
    // Reaching the threshold in either value is enough to go on. With a threshold of 1, values 0
    // and 0 leave at once and do not touch PanelShown, while 1 and 0 are eligible.
    if (store.getInt(keys::kLevels) < threshold && store.getInt(keys::kPosNum1) < threshold) {
        NoThanks();
        return;
    }
    if (!PanelShown) {
        if (vp::SceneObject* panel = rateUs.get()) panel->setActive(true);
        else vp::log::error("RateUsScript: no rating panel");
        PanelShown = true;
        return;
    }
    PanelShown = false;
    NoThanks();
}

void RateUsScript::showStars(int n) {
    // With n = 2, stars 0, 1 and 2 are on and the rest off. The cast keeps the comparison signed,
    // so a negative n turns them all off.
    for (size_t s = 0; s < star.size(); ++s)
        if (vp::SceneObject* o = star[s].get()) o->setActive(static_cast<int>(s) <= n);
}

void RateUsScript::FillStar(int n) {
    showStars(n);
    RateUsNativePanel();
}

void RateUsScript::CloseRateUs(int n) {
    showStars(n);
    invoke("NoThanks", kLeaveDelay);
}

void RateUsScript::RateUsNativePanel() {
    runStoreReviewFlow();
    // Stored without waiting for the review callback, so a request that ends in an error also
    // stops later offers.
    vp::prefs().setInt(CanShowReviewPanel, 1);
    invoke("NoThanks", kLeaveDelay);
}

void RateUsScript::NoThanks() {
    auto& store = vp::prefs();
    RemoteValues* remote = RemoteValues::Instance.get();
    const int secretBound = remote ? remote->GetSecretModeBound() : kSecretBoundDefault;
    const int arcadeBound = remote ? remote->GetArcadeModeBound() : kArcadeBoundDefault;
    const int levels = store.getInt(keys::kLevels);
    // With the default bounds 5 and 3, exactly 3 or 5 levels leads to mode selection, while 4 or 6
    // leads to level selection.
    vp::scenes().requestLoad(levels == secretBound || levels == arcadeBound ? scene_numbers::kModeSelection : scene_numbers::kLevelSelection);
    if (store.getInt(keys::kMode) == kModeSecret) vp::scenes().requestLoad(scene_numbers::kSecretMode);
    if (vp::SceneObject* panel = rateUs.get()) panel->setActive(false);
}

VP_REGISTER(RateUsScript) {
    type.base<vp::Behaviour>()
        .VP_FIELD(rateUs)
        .VP_FIELD(star)
        .VP_STATIC(PanelShown)
        .VP_FIELD(CanShowReviewPanel)
        .VP_METHOD(FillStar)
        .VP_METHOD(CloseRateUs)
        .VP_METHOD(RateUsNativePanel)
        .VP_METHOD(NoThanks);
}

}  // namespace vorthane
