/*
 * Offers cash for a rewarded video and holds back the decline button while a coroutine counts
 * down. The counter i is a field shared by the coroutine, the reward and the decline handler, and
 * each of them sets it back to 5. The reward goes to the store first, then the manager of the
 * current mode is asked to refresh its display.
 */
#include "economy/rewarded_inter_panel.h"

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "shell/progress_keys.h"  // meets: the store's keys
#include "fight/fight_firebase_events.h"  // meets: fightFirebaseEvents's singleton
#include "story/level/game_manager.h"  // meets: GameManager's singleton

namespace vorthane {

namespace {

constexpr int kOfferCash = 200;
constexpr int kRecount = 5;
constexpr int kModeStory = 0;
constexpr int kModeArcade = 2;

}  // namespace

void RewardedInterPanel::onEnable() {
    if (vp::SceneObject* button = NoThanks.get()) button->setActive(false);
    startRoutine(count(), "count");
}

vp::Routine RewardedInterPanel::count() {
    // With i at 4 the button appears after four one-second waits. Because the loop reads the
    // field, a reset during the count lengthens the wait.
    while (i > 0) {
        if (vp::Text* text = msg.get()) text->setText("GET 200 CASH NOW");
        co_await vp::waitSeconds(1);
        --i;
    }
    i = kRecount;
    if (vp::SceneObject* button = NoThanks.get()) button->setActive(true);
}

void RewardedInterPanel::ThousandCoins() {
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "RewardedInterPanel", "video skipped");
    if (!ads) return;
    vp::Ref<RewardedInterPanel> self = this;
    ads->ShowRewardedVideo([self] {
        if (RewardedInterPanel* panel = self.get()) panel->Reward();
    });
}

void RewardedInterPanel::Reward() {
    auto& store = vp::prefs();
    // Stored before any manager is looked up, so a missing one costs the text refresh but not the
    // cash.
    store.setInt(keys::kCash, store.getInt(keys::kCash) + kOfferCash);
    const int mode = store.getInt(keys::kMode);
    if (mode == kModeStory) {
        if (auto* gm = vp::instanceOr(GameManager::Instance, "RewardedInterPanel", "cash text not refreshed"))
            gm->Reward_On_Interstitial();
    } else if (mode == kModeArcade) {
        // Modes other than these two still get the cash, with no display refreshed.
        if (auto* fight = vp::instanceOr(fightFirebaseEvents::Instance, "RewardedInterPanel", "cash text not refreshed"))
            fight->Reward_On_Interstitial_ArcadeMode();
    }
    i = kRecount;
}

void RewardedInterPanel::Nothanks() {
    i = kRecount;
    // Without an ads manager the interstitial is skipped and the panel still closes.
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "RewardedInterPanel", "interstitial skipped"))
        ads->ShowInterstitial();
    object()->setActive(false);
}

VP_REGISTER(RewardedInterPanel) {
    type.base<vp::Behaviour>()
        .VP_FIELD(msg)
        .VP_FIELD(i)
        .VP_FIELD(NoThanks)
        .VP_METHOD(ThousandCoins)
        .VP_METHOD(Reward)
        .VP_METHOD(Nothanks);
}

}  // namespace vorthane
