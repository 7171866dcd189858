/*
 * Routes every ad request of the game to one loader per format and keeps the banner state the
 * loaders share. awake registers the manager and finds or creates the loaders; initialize starts
 * the ads service, whose answer runs startUp, and that issues the first loads and then sets
 * InitSucceded. Until that flag is set, most show and hide operations do nothing. ShowBanner is an
 * exception, and IsBannerShown decides whether it acts, so the banner and rectangle operations
 * must go through the manager to keep the flag true to the screen.
 */
#include "services/ads_manager_wrapper.h"

#include "platform/engine/singleton.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "economy/rewarded_inter_panel.h"  // meets: the offer panel the ads manager's scene field names
#include "economy/unlock_character_panel.h"  // meets: the unlock panel the ads manager's scene field names
#include "services/app_open.h"
#include "services/banner_ad.h"
#include "services/interstitial.h"
#include "services/rewarded.h"
#include "services/rewarded_interstitial.h"

namespace vorthane {

namespace {

constexpr double kLoadSpacing = 0.2;        // game seconds between the start-up loads
constexpr const char* kConsentAdapter = "HouseAds";
constexpr int kScreenRefreshRate = 60;

// Shows a notice over whatever asked for it: last among its siblings, so drawn on top of the
// offer panels that share its canvas.
void showPanel(const vp::Ref<vp::SceneObject>& panel) {
    if (!panel) return;
    panel->transform().setAsLastSibling();
    panel->setActive(true);
}

// Opens a panel behaviour's object (logged when the panel is not configured).
template <class Panel>
void showPanel(const vp::Ref<Panel>& panel, const char* what) {
    if (Panel* p = panel.get()) p->object()->setActive(true);
    else vp::log::error(std::string("AdsManager: no ") + what + " configured");
}

// The loader of type T on a child of `owner`, made when there is none (banners: by their kind).
template <class T>
T* findOrMakeLoader(vp::SceneObject* owner, const char* name, bool rectangle = false) {
    for (T* t : owner->getComponentsInChildren<T>(true)) {
        if constexpr (std::is_same_v<T, BannerAd>) {
            // Both banners share one class, so the kind flag tells them apart; without this test
            // the rectangle slot could receive the ordinary banner.
            if (t->rectangle != rectangle) continue;
        } else if constexpr (std::is_same_v<T, Rewarded>) {
            // A lookup for Rewarded can also meet a RewardedInterstitial, which belongs in its own
            // slot.
            if (dynamic_cast<RewardedInterstitial*>(t)) continue;
        }
        return t;
    }
    vp::SceneObject* child = vp::engine().createObject(name, owner);
    if constexpr (std::is_same_v<T, BannerAd>) {
        T* t = child->addComponent<T>();
        t->rectangle = rectangle;
        return t;
    } else {
        return child->addComponent<T>();
    }
}

}  // namespace

void AdsManagerWrapper::awake() {
    vp::engine().time().targetFrameRate = kScreenRefreshRate;
    // A copy that fails to claim the slot leaves before it creates loaders of its own.
    if (!vp::claimSingleton(Instance, this, true)) return;
    ensureFormats();
}

void AdsManagerWrapper::onDestroy() {
    // A duplicate being destroyed must not unregister the manager that is still in use.
    if (Instance.get() == this) Instance = nullptr;
}

// Fills only the empty slots, so it can be repeated: awake calls it, and startUp calls it again
// before the first loads. Loaders configured in the scene are kept.
void AdsManagerWrapper::ensureFormats() {
    if (!_inter) _inter = findOrMakeLoader<Interstitial>(object(), "Interstitial");
    if (!_rewarded) _rewarded = findOrMakeLoader<Rewarded>(object(), "Rewarded");
    if (!_rewardInter) _rewardInter = findOrMakeLoader<RewardedInterstitial>(object(), "RewardedInterstitial");
    if (!_appOpen) _appOpen = findOrMakeLoader<AppOpen>(object(), "AppOpen");
    if (!_banner) _banner = findOrMakeLoader<BannerAd>(object(), "Banner", false);
    if (!_rectBanner) _rectBanner = findOrMakeLoader<BannerAd>(object(), "RectBanner", true);
    // A configured loader may not carry the flag, and its format(), hence its identifier list,
    // depends on it.
    if (_rectBanner) _rectBanner->rectangle = true;
}

void AdsManagerWrapper::ShowRewardedVideo(std::function<void()> onReward) {
    if (!InitSucceded || !_rewarded) return;
    if (_rewarded->isLoaded()) {
        _rewarded->ShowAd(std::move(onReward));
        return;
    }
    // The notice appears even when a load is already running; only the new load below depends on
    // AdLoading. The callback is dropped, so the player has to ask again.
    showPanel(NoRewardedNotifierPanel);
    // A request with nothing loaded starts the identifier list again, so an earlier failed load
    // does not leave the run without rewarded videos.
    if (!_rewarded->AdLoading) {
        _rewarded->AdCount = 0;
        _rewarded->LoadAd();
    }
}

bool AdsManagerWrapper::IsRewardedVideoAvailable() { return InitSucceded && _rewarded && _rewarded->isLoaded(); }

void AdsManagerWrapper::ShowInterstitial() {
    if (InitSucceded && _inter) _inter->ShowAd();
}

void AdsManagerWrapper::ShowBanner(int position, int size) {
    // A second request is ignored even if its position differs: with the banner at the top, a
    // request for the bottom changes neither the banner nor LastBannerPosition until HideBanner
    // has run.
    if (IsBannerShown) return;
    LastBannerPosition = position;
    IsBannerShown = true;
    if (_banner) _banner->ShowAd(position, size);
}

void AdsManagerWrapper::HideBanner() {
    if (!InitSucceded) return;
    if (_banner) _banner->HideAd();
    IsBannerShown = false;
}

void AdsManagerWrapper::ShowRectBanner(int position, int size) {
    if (!InitSucceded) return;
    // Besides removing the banner this clears IsBannerShown, which lets the ShowBanner call in
    // HideRectBanner take effect later.
    HideBanner();
    if (_rectBanner) _rectBanner->ShowAd(position, size);
}

void AdsManagerWrapper::HideRectBanner() {
    if (!InitSucceded) return;
    // Asks for the top, not LastBannerPosition; when the request is accepted, the top also becomes
    // the remembered position.
    ShowBanner(kBannerTop, kSmartBanner);
    if (_rectBanner) _rectBanner->HideAd();
}

void AdsManagerWrapper::ShowAppOpen() {
    if (InitSucceded && _appOpen) _appOpen->ShowAd();
}

// Has no ready test of its own: before start-up ends it can still open the panel or start a load,
// while the ShowInterstitial fallback does nothing.
void AdsManagerWrapper::ShowRewardedInterStitialHandler() {
    if (!_rewardInter) return;
    if (_rewardInter->isLoaded()) {
        showPanel(RewardPanel, "RewardPanel");
        return;
    }
    if (!_rewardInter->AdLoading) _rewardInter->LoadAd();
    ShowInterstitial();
}

void AdsManagerWrapper::initialize(bool consent) {
    (void)consent;
    if (initCalled_) return;  // the service starts once
    initCalled_ = true;
    Log("Init Called");
    auto& network = vp::sdk::adNetwork();
    // The callback holds a Ref and tests it, since the manager may be gone by the time the service
    // answers.
    vp::Ref<AdsManagerWrapper> self = this;
    network.start([self](const std::vector<vp::sdk::AdapterStatus>& adapters) {
        if (AdsManagerWrapper* s = self.get()) s->adsStarted(adapters);
    });
    if (!testDeviceIds.empty()) network.setTestDevices(testDeviceIds);
}

void AdsManagerWrapper::adsStarted(const std::vector<vp::sdk::AdapterStatus>& adapters) {
    for (const auto& a : adapters)
        vp::log::info("Adapter: " + a.name + (a.ready ? " is initialized." : " not ready."));
    startRoutine(startUp(), "startUp");
}

// Spreads the first loads over game time: interstitial at 0 s, rewarded at 0.2 s, rewarded
// interstitial at 0.4 s, app-open at 0.6 s. InitSucceded then means that the loads were requested,
// not that any ad has arrived, so callers still need the isLoaded tests.
vp::Routine AdsManagerWrapper::startUp() {
    Log("Init Success");
    vp::sdk::adNetwork().setAdapterConsent(kConsentAdapter, true);
    ensureFormats();
    if (_inter) _inter->LoadAd();
    co_await vp::waitSeconds(kLoadSpacing);
    if (_rewarded) _rewarded->LoadAd();
    co_await vp::waitSeconds(kLoadSpacing);
    if (_rewardInter) _rewardInter->LoadAd();
    co_await vp::waitSeconds(kLoadSpacing);
    // A return to the foreground may already have started this load through AppOpen's reloadAd.
    if (_appOpen && !_appOpen->AdLoading) _appOpen->LoadAd();
    InitSucceded = true;
}

bool AdsManagerWrapper::IsInterstitialAvailable() { return InitSucceded && _inter && _inter->isLoaded(); }

bool AdsManagerWrapper::isRewardedInterStitialAvailable() {
    if (!InitSucceded || !_rewardInter) return false;
    if (_rewardInter->isLoaded()) return true;
    // The query has a side effect: a false answer also makes sure a load is running, so asking
    // again later can succeed.
    if (!_rewardInter->AdLoading) _rewardInter->LoadAd();
    return false;
}

void AdsManagerWrapper::ShowRewardedInterStitial(std::function<void()> onReward) {
    // When the manager is not ready, the callback is discarded without being run.
    if (InitSucceded && _rewardInter) _rewardInter->ShowAd(std::move(onReward));
}

void AdsManagerWrapper::ShowRewardedHandler(std::function<void()> onReward) {
    if (!_rewardInter) return;
    if (_rewardInter->isLoaded()) {
        // The callback is stored before the panel opens, so it is in place once the panel becomes
        // active. If no ad is loaded, onReward is dropped and only a load may start.
        if (UnlockCharacterPanel* panel = UnlockPanel.get()) panel->Reward = std::move(onReward);
        showPanel(UnlockPanel, "UnlockPanel");
        return;
    }
    if (!_rewardInter->AdLoading) _rewardInter->LoadAd();
}

int AdsManagerWrapper::getCurrentSceneIndex() { return vp::scenes().activeIndex(); }

void AdsManagerWrapper::HidePanel(vp::SceneObject* panel) {
    if (panel) panel->setActive(false);
}

void AdsManagerWrapper::Log(std::string text) {
    // Ordinary progress lines also go out at error level. The on-screen copy gets the text without
    // the prefix.
    vp::log::error("AdsManager: " + text);
    if (_log) _log->setText(text);
}

// The operations that take a reward callback are not registered here, so they are reached from C++
// only.
VP_REGISTER(AdsManagerWrapper) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(_inter)
        .VP_FIELD(_rewarded)
        .VP_FIELD(_rewardInter)
        .VP_FIELD(_appOpen)
        .VP_FIELD(_banner)
        .VP_FIELD(_rectBanner)
        .VP_FIELD(RewardPanel)
        .VP_FIELD(UnlockPanel)
        .VP_FIELD(InitSucceded)
        .VP_FIELD(AdShown)
        .VP_FIELD(testDeviceIds)
        .VP_FIELD(_log)
        .VP_FIELD(IsBannerShown)
        .VP_FIELD(LastBannerPosition)
        .VP_FIELD(NoRewardedNotifierPanel)
        .VP_FIELD(AdsNotifierPanel)
        .VP_METHOD(IsRewardedVideoAvailable)
        .VP_METHOD(ShowInterstitial)
        .VP_METHOD(ShowBanner)
        .VP_METHOD(HideBanner)
        .VP_METHOD(ShowRectBanner)
        .VP_METHOD(HideRectBanner)
        .VP_METHOD(ShowAppOpen)
        .VP_METHOD(ShowRewardedInterStitialHandler)
        .VP_METHOD(initialize)
        .VP_METHOD(IsInterstitialAvailable)
        .VP_METHOD(isRewardedInterStitialAvailable)
        .VP_METHOD(getCurrentSceneIndex)
        .VP_METHOD(HidePanel)
        .VP_METHOD(Log);
}

}  // namespace vorthane
