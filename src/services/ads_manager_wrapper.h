// AdsManagerWrapper: the persistent ads manager. Game logic reaches every ad format through it;
// no operation reports an error to its caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/text.h"

namespace vorthane {

class Interstitial;
class Rewarded;
class RewardedInterstitial;
class AppOpen;
class BannerAd;
class RewardedInterPanel;
class UnlockCharacterPanel;

// Banner positions and sizes as callers pass them (the ads service's values).
inline constexpr int kBannerTop = static_cast<int>(vp::sdk::AdPosition::Top);
inline constexpr int kBannerBottom = static_cast<int>(vp::sdk::AdPosition::Bottom);
inline constexpr int kBannerTopLeft = static_cast<int>(vp::sdk::AdPosition::TopLeft);
inline constexpr int kBannerBottomLeft = static_cast<int>(vp::sdk::AdPosition::BottomLeft);
inline constexpr int kSmartBanner = static_cast<int>(vp::sdk::AdSize::SmartBanner);
inline constexpr int kMediumRectangle = static_cast<int>(vp::sdk::AdSize::MediumRectangle);

class AdsManagerWrapper : public vp::Behaviour {
public:
    // The registered manager (the first one created).
    static inline vp::Ref<AdsManagerWrapper> Instance;

    // The format loaders (made as children of this object when not configured).
    vp::Ref<Interstitial> _inter;
    vp::Ref<Rewarded> _rewarded;
    vp::Ref<RewardedInterstitial> _rewardInter;
    vp::Ref<AppOpen> _appOpen;
    vp::Ref<BannerAd> _banner;
    vp::Ref<BannerAd> _rectBanner;
    // The rewarded-interstitial offer panel, and the count-down panel that starts a rewarded video.
    vp::Ref<RewardedInterPanel> RewardPanel;
    vp::Ref<UnlockCharacterPanel> UnlockPanel;
    // Ready: the start-up sequence has finished.
    bool InitSucceded = false;
    // A full-screen ad was just opened: the next return to the foreground shows no app-open ad.
    bool AdShown = false;
    // Test devices for the ads service (used only when not empty).
    std::vector<std::string> testDeviceIds;
    // On-screen copy of the manager's last log line (optional).
    vp::Ref<vp::Text> _log;
    // The ordinary banner is requested.
    bool IsBannerShown = false;
    // Position of the last banner request.
    int LastBannerPosition = kBannerTop;
    // Notice shown when a rewarded video is requested but none is loaded.
    vp::Ref<vp::SceneObject> NoRewardedNotifierPanel;
    // Notice shown while an app-open ad is being opened.
    vp::Ref<vp::SceneObject> AdsNotifierPanel;

    // Registers the first manager and keeps it across scene loads; a second copy destroys itself.
    void awake() override;
    void onDestroy() override;

    // --- Operations for game logic ---
    // Ready and a rewarded ad loaded: shows it; `onReward` runs once on the first frame after the
    // reward (not when the ad is closed early). No ad loaded: shows NoRewardedNotifierPanel.
    // Not ready: nothing.
    void ShowRewardedVideo(std::function<void()> onReward);
    // Ready and a rewarded ad loaded.
    bool IsRewardedVideoAvailable();
    // Ready: shows the loaded interstitial, or starts loading one.
    void ShowInterstitial();
    // No banner requested: remembers the position, marks the banner shown and shows it (no ready test).
    void ShowBanner(int position, int size);
    // Ready: removes the banner and marks it not shown.
    void HideBanner();
    // Ready: hides the banner, then shows the rectangle banner.
    void ShowRectBanner(int position, int size);
    // Ready: brings the top smart banner back, then removes the rectangle banner.
    void HideRectBanner();
    // Ready: shows the app-open ad.
    void ShowAppOpen();
    // A rewarded interstitial loaded: shows RewardPanel; otherwise loads one and shows an interstitial.
    void ShowRewardedInterStitialHandler();
    // Starts the ads service once consent has been settled (the flag is not used); once only.
    void initialize(bool consent);

    // --- Further operations of the manager ---
    // Ready and an interstitial loaded.
    bool IsInterstitialAvailable();
    // Ready and a rewarded interstitial loaded; with none loaded or loading, a load starts.
    bool isRewardedInterStitialAvailable();
    // Ready: shows the rewarded interstitial with `onReward` as its reward callback.
    void ShowRewardedInterStitial(std::function<void()> onReward);
    // A rewarded interstitial loaded: hands `onReward` to UnlockPanel and shows it; else loads one.
    void ShowRewardedHandler(std::function<void()> onReward);
    // Build index of the active scene.
    int getCurrentSceneIndex();
    // Hides the panel.
    void HidePanel(vp::SceneObject* panel);
    // Writes the text with the manager's prefix to the error log (and to _log when set).
    void Log(std::string text);

private:
    void adsStarted(const std::vector<vp::sdk::AdapterStatus>& adapters);
    vp::Routine startUp();
    void ensureFormats();
    bool initCalled_ = false;
};

}  // namespace vorthane
