// AdNetwork: the local ad service. It serves house ads in six formats with a configurable load
// latency ("ads.latency", real seconds) and per-format fill ("ads.fill.<format>"). A full-screen
// ad covers the screen and pauses the application until it is finished (a rewarded one pays)
// or closed; banners appear at a position and size once loaded.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vp::sdk {

enum class AdFormat : int { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner, RectBanner, Count };
// The ads service's banner positions (the values callers pass).
enum class AdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
// The ads service's banner sizes.
enum class AdSize : int { Banner = 0, SmartBanner = 1, MediumRectangle = 2, LargeBanner = 3, Leaderboard = 4 };

// "interstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner", "rectBanner".
std::string_view formatName(AdFormat format);
// The format named `name`; false when none is.
bool formatFromName(std::string_view name, AdFormat& out);
// "top", "bottom", "topLeft", "topRight", "bottomLeft", "bottomRight", "center"; "?" for others.
std::string_view positionName(int position);
// "banner", "smart", "mediumRectangle", "largeBanner", "leaderboard"; "?" for others.
std::string_view sizeName(int size);
// Whether the format pays a reward when played to its end.
bool paysReward(AdFormat format);

// One loaded full-screen ad. It can be shown once.
class FullScreenAd {
public:
    FullScreenAd(AdFormat format, std::string unitId) : format_(format), unitId_(std::move(unitId)) {}
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    // Whether it has been shown already.
    bool used() const { return used_; }

    // Called when it plays to its end (rewarded formats only), before it closes.
    std::function<void()> onRewardEarned;
    // Called when it has left the screen and the application has resumed.
    std::function<void()> onClosed;

private:
    friend class AdNetwork;
    AdFormat format_;
    std::string unitId_;
    bool used_ = false;
};

// A banner view: loads once asked, appears by itself when loaded, until destroyed.
class BannerView {
public:
    BannerView(AdFormat format, std::string unitId, int position, int size)
        : format_(format), unitId_(std::move(unitId)), position_(position), size_(size) {}
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    int position() const { return position_; }
    int size() const { return size_; }
    // Loaded and on screen.
    bool visible() const { return visible_; }
    bool destroyed() const { return destroyed_; }

    // Called when the banner has loaded (it is on screen by then).
    std::function<void()> onLoaded;
    // Called with the reason when the load fails.
    std::function<void(const std::string&)> onFailed;

private:
    friend class AdNetwork;
    AdFormat format_;
    std::string unitId_;
    int position_;
    int size_;
    bool loading_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
};

// A mediation adapter's state in the start-up report.
struct AdapterStatus {
    std::string name;
    bool ready = false;
};

class AdNetwork {
public:
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd> ad, const std::string& error)>;

    // Starts the service; `done` gets the adapters' report after the latency. A second start
    // answers too.
    void start(std::function<void(const std::vector<AdapterStatus>&)> done);
    bool started() const { return started_; }
    // Test devices for later requests (recorded only).
    void setTestDevices(std::vector<std::string> ids) { testDevices_ = std::move(ids); }
    const std::vector<std::string>& testDevices() const { return testDevices_; }
    // Records that the user consented for the named adapter.
    void setAdapterConsent(std::string adapter, bool consent);
    bool adapterConsent(std::string_view adapter) const;

    // Requests a full-screen ad of a format for an ad unit; after the latency `done` gets the ad
    // (when the format fills) or nullptr and the reason. As on a device, loads need no start.
    void load(AdFormat format, std::string unitId, LoadDone done);
    // Puts a loaded, unused ad on screen and pauses the application. False (nothing happens)
    // when the ad is null or used, or another full-screen ad is on screen.
    bool show(const std::shared_ptr<FullScreenAd>& ad);
    // The format of the full-screen ad on screen.
    std::optional<AdFormat> showing() const;
    // The ad on screen plays to its end: a rewarded format pays (onRewardEarned), then it closes.
    // False when none is on screen.
    bool finish();
    // The ad on screen is closed early (no reward). False when none is on screen.
    bool close();

    // Makes a banner view (nothing loads until loadBanner).
    std::shared_ptr<BannerView> createBanner(AdFormat format, std::string unitId, int position, int size);
    // Loads the banner; after the latency it appears (onLoaded) or fails (onFailed).
    void loadBanner(const std::shared_ptr<BannerView>& banner);
    // Takes the banner off screen; a load under way is dropped.
    void destroyBanner(const std::shared_ptr<BannerView>& banner);
    // The banner of that format on screen (the latest one), or nullptr.
    std::shared_ptr<BannerView> visibleBanner(AdFormat format) const;

    // Whether later loads of the format fill (initially the "ads.fill.<format>" setting).
    void setFill(AdFormat format, bool fills);
    bool fill(AdFormat format) const;
    // Whether loads for one ad unit fill, over its format's fill (the "ads.fail.units" setting
    // lists units that never fill); tests and the driver use it to fail a first identifier.
    void setUnitFill(std::string unitId, bool fills);
    bool unitFills(AdFormat format, std::string_view unitId) const;
    // Real seconds a load takes ("ads.latency").
    double latency() const;
    // How many loads of the format were requested (tests, the driver).
    int loadCount(AdFormat format) const;

    // Back to the state at start-up (tests).
    void reset();

private:
    bool started_ = false;
    std::vector<std::string> testDevices_;
    std::vector<std::pair<std::string, bool>> consent_;
    std::shared_ptr<FullScreenAd> onScreen_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::optional<bool> fill_[static_cast<int>(AdFormat::Count)];
    std::vector<std::pair<std::string, bool>> unitFill_;
    int loads_[static_cast<int>(AdFormat::Count)] = {};
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // pending loads of an earlier life are dropped
};

// The process-wide ad network.
AdNetwork& adNetwork();

}  // namespace vp::sdk
