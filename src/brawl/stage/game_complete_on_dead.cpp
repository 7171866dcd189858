#include "brawl/stage/game_complete_on_dead.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/fire_base_initialization.h"  // meets: the analytics singleton
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

namespace {

constexpr int kLastStage = 7;
constexpr int kStageReward = 200;

vp::SceneObject* childOf(vp::SceneObject* o, size_t i) {
    if (!o || i >= o->transform().childCount()) return nullptr;
    return o->transform().child(i)->object();
}

}  // namespace

void GameCompleteOnDead::awake() {
    if (Instance && Instance.get() != this) {
        vp::engine().destroy(object());
        return;
    }
    // It outlives the scene on its own, not with the scene's tree it was placed in.
    object()->transform().setParent(nullptr);
    vp::claimSingleton(Instance, this, true);
}

void GameCompleteOnDead::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void GameCompleteOnDead::start() {
    PosNum_ = vp::prefs().getInt(keys::kPosNum);
    currentWave_ = vp::prefs().getInt(keys::kCurrentWave);
}

void GameCompleteOnDead::activeRewardedInterstitial() {
    if (AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "GameCompleteOnDead", "completion offer skipped"))
        ads->ShowRewardedInterStitialHandler();
    invoke("LevelComplete", 1.0);
}

void GameCompleteOnDead::LevelComplete() {
    // One reward and one step on per stage played: a second boss or a second call in the same
    // run of the scene pays nothing more.
    const int scene = vp::engine().activeScene();
    if (paidScene_ == scene) {
        vp::log::info("GameCompleteOnDead: this stage was already completed");
        return;
    }
    paidScene_ = scene;
    vp::PrefsStore& store = vp::prefs();
    PosNum_ = store.getInt(keys::kPosNum) + 1;
    store.setInt(keys::kPosNum, PosNum_);
    store.setInt(keys::kCash, store.getInt(keys::kCash) + kStageReward);
    if (PosNum_ > kLastStage) {
        PosNum_ = 0;
        store.setInt(keys::kPosNum, PosNum_);
    }
    vp::SceneObject* panel = childOf(childOf(vp::engine().find("NewUI"), 0), 4);
    if (panel) panel->setActive(true);
    else vp::log::error("GameCompleteOnDead: no stage-complete panel under NewUI");
    if (HandPointerr) HandPointerr->setActive(false);
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->ShowRectBanner(kBannerBottomLeft, kMediumRectangle);
    if (FireBaseInitialization* analytics = FireBaseInitialization::instance.get())
        analytics->LogEvent("BeatEmUp_Complete" + std::to_string(store.getInt(keys::kPosNum1)));
}

VP_REGISTER(GameCompleteOnDead) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(HandPointerr)
        .VP_METHOD(activeRewardedInterstitial)
        .VP_METHOD(LevelComplete)
        .VP_METHOD(posNum);
}

}  // namespace vorthane
