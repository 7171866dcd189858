/*
 * Simulates an ad service: requests are answered through timers after the configured latency, and
 * the fill rules decide at that moment between an ad and a failure. A full-screen ad goes from
 * load() to show() and then finish() or close(), with the application paused in between; one can
 * be on screen at a time. Banners show themselves once loaded, and the network holds them weakly,
 * so callers own them. Timer callbacks hold a weak pointer to life_, which reset() replaces so
 * that answers still pending are dropped.
 */
#include "platform/sdk/ad_network.h"

#include <algorithm>
#include <array>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

constexpr int kFormats = static_cast<int>(AdFormat::Count);
// Indexed by the AdFormat value, so the order must match the enum, as must that of gFill.
constexpr std::array<std::string_view, kFormats> kFormatNames = {
    "interstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner", "rectBanner"};
constexpr std::array<std::string_view, 7> kPositionNames = {"top",         "bottom",      "topLeft", "topRight",
                                                            "bottomLeft", "bottomRight", "center"};
constexpr std::array<std::string_view, 5> kSizeNames = {"banner", "smart", "mediumRectangle", "largeBanner",
                                                        "leaderboard"};

Setting<double> gLatency{"ads.latency", 0.5};
Setting<std::vector<std::string>> gFailingUnits{"ads.fail.units", {}};
Setting<bool> gFill[kFormats] = {
    {"ads.fill.interstitial", true}, {"ads.fill.rewarded", true}, {"ads.fill.rewardedInterstitial", true},
    {"ads.fill.appOpen", true},      {"ads.fill.banner", true},   {"ads.fill.rectBanner", true}};

// Keeps array access in range: Count (6) is clamped to 5, RectBanner.
int index(AdFormat f) { return std::clamp(static_cast<int>(f), 0, kFormats - 1); }

}  // namespace

std::string_view formatName(AdFormat format) { return kFormatNames[index(format)]; }

bool formatFromName(std::string_view name, AdFormat& out) {
    for (int i = 0; i < kFormats; ++i)
        if (kFormatNames[i] == name) {
            out = static_cast<AdFormat>(i);
            return true;
        }
    return false;
}

std::string_view positionName(int position) {
    return position >= 0 && position < static_cast<int>(kPositionNames.size()) ? kPositionNames[position] : "?";
}

std::string_view sizeName(int size) {
    return size >= 0 && size < static_cast<int>(kSizeNames.size()) ? kSizeNames[size] : "?";
}

bool paysReward(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

void AdNetwork::start(std::function<void(const std::vector<AdapterStatus>&)> done) {
    started_ = true;
    std::weak_ptr<int> life = life_;
    after(latency(), [life, done = std::move(done)] {
        if (life.expired() || !done) return;
        done({AdapterStatus{"HouseAds", true}});
    });
}

void AdNetwork::setAdapterConsent(std::string adapter, bool consent) {
    for (auto& [name, value] : consent_)
        if (name == adapter) {
            value = consent;
            return;
        }
    consent_.emplace_back(std::move(adapter), consent);
}

bool AdNetwork::adapterConsent(std::string_view adapter) const {
    for (const auto& [name, value] : consent_)
        if (name == adapter) return value;
    // An adapter nobody recorded counts as not consented.
    return false;
}

void AdNetwork::load(AdFormat format, std::string unitId, LoadDone done) {
    ++loads_[index(format)];
    std::weak_ptr<int> life = life_;
    after(latency(), [this, life, format, unitId = std::move(unitId), done = std::move(done)]() mutable {
        if (life.expired() || !done) return;
        // Fill is looked up when the timer fires, so a setFill() made during the wait still
        // affects this load.
        if (!unitFills(format, unitId)) {
            done(nullptr, "No fill for " + std::string(formatName(format)) + " unit " + unitId);
        } else {
            done(std::make_shared<FullScreenAd>(format, std::move(unitId)), "");
        }
    });
}

bool AdNetwork::show(const std::shared_ptr<FullScreenAd>& ad) {
    if (!ad || ad->used_ || onScreen_) return false;
    ad->used_ = true;
    onScreen_ = ad;
    engine().setApplicationPaused(true);
    return true;
}

std::optional<AdFormat> AdNetwork::showing() const {
    if (!onScreen_) return std::nullopt;
    return onScreen_->format();
}

bool AdNetwork::finish() {
    if (!onScreen_) return false;
    std::shared_ptr<FullScreenAd> ad = onScreen_;
    // The reward runs while the ad is still on screen, so a show() from inside it is refused;
    // close() then resumes the application and calls onClosed.
    if (auto reward = ad->onRewardEarned; reward && paysReward(ad->format())) reward();
    return close();
}

bool AdNetwork::close() {
    if (!onScreen_) return false;
    // onScreen_ is emptied and the application resumed before onClosed runs, so that callback can
    // show the next ad.
    std::shared_ptr<FullScreenAd> ad = std::move(onScreen_);
    onScreen_.reset();
    engine().setApplicationPaused(false);
    if (auto closed = ad->onClosed) closed();
    return true;
}

std::shared_ptr<BannerView> AdNetwork::createBanner(AdFormat format, std::string unitId, int position, int size) {
    auto banner = std::make_shared<BannerView>(format, std::move(unitId), position, size);
    // Drops entries of views that callers have released, so the list does not grow with every
    // banner made.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    banners_.push_back(banner);
    return banner;
}

void AdNetwork::loadBanner(const std::shared_ptr<BannerView>& banner) {
    // A banner whose load failed is neither loading nor visible, so it may be asked again; a
    // destroyed one stays refused.
    if (!banner || banner->destroyed_ || banner->loading_ || banner->visible_) return;
    banner->loading_ = true;
    ++loads_[index(banner->format())];
    std::weak_ptr<int> life = life_;
    std::weak_ptr<BannerView> weak = banner;
    after(latency(), [this, life, weak] {
        std::shared_ptr<BannerView> b = weak.lock();
        // The view may have been released or destroyed during the wait; then neither callback
        // runs.
        if (life.expired() || !b || b->destroyed_ || !b->loading_) return;
        b->loading_ = false;
        if (unitFills(b->format(), b->unitId())) {
            b->visible_ = true;
            // Copies: a callback may replace or clear the view's callbacks while it runs.
            if (auto loaded = b->onLoaded) loaded();
        } else if (auto failed = b->onFailed) {
            failed("No fill for " + std::string(formatName(b->format())) + " unit " + b->unitId());
        }
    });
}

void AdNetwork::destroyBanner(const std::shared_ptr<BannerView>& banner) {
    if (!banner) return;
    banner->destroyed_ = true;
    banner->loading_ = false;
    banner->visible_ = false;
}

std::shared_ptr<BannerView> AdNetwork::visibleBanner(AdFormat format) const {
    // Walks backwards, so the most recently created visible view wins, whatever order they loaded
    // in.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if (auto b = it->lock(); b && b->visible_ && b->format() == format) return b;
    return nullptr;
}

void AdNetwork::setFill(AdFormat format, bool fills) { fill_[index(format)] = fills; }

bool AdNetwork::fill(AdFormat format) const {
    const int i = index(format);
    // An unset override falls through to the setting; setFill() wins over it until reset().
    return fill_[i] ? *fill_[i] : gFill[i].get();
}

double AdNetwork::latency() const { return std::max(0.0, gLatency.get()); }

void AdNetwork::setUnitFill(std::string unitId, bool fills) {
    for (auto& [unit, value] : unitFill_)
        if (unit == unitId) {
            value = fills;
            return;
        }
    unitFill_.emplace_back(std::move(unitId), fills);
}

// Checks go from the format to the unit: a format without fill fails every unit, then an entry
// from setUnitFill() decides, and the failing list counts last. With fill on, a listed unit "a"
// still fills after setUnitFill("a", true).
bool AdNetwork::unitFills(AdFormat format, std::string_view unitId) const {
    if (!fill(format)) return false;
    for (const auto& [unit, value] : unitFill_)
        if (unit == unitId) return value;
    const auto& failing = gFailingUnits.get();
    return std::find(failing.begin(), failing.end(), unitId) == failing.end();
}

int AdNetwork::loadCount(AdFormat format) const { return loads_[index(format)]; }

// The ad on screen goes without its reward or onClosed callback, but the application is resumed.
// Views that callers still hold are marked destroyed.
void AdNetwork::reset() {
    if (onScreen_) {
        onScreen_.reset();
        engine().setApplicationPaused(false);
    }
    started_ = false;
    testDevices_.clear();
    consent_.clear();
    for (auto& b : banners_)
        if (auto v = b.lock()) destroyBanner(v);
    banners_.clear();
    for (auto& f : fill_) f.reset();
    unitFill_.clear();
    for (int& n : loads_) n = 0;
    life_ = std::make_shared<int>(0);
}

AdNetwork& adNetwork() {
    static AdNetwork n;
    return n;
}

}  // namespace vp::sdk
