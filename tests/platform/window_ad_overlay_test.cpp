// The ads as the window draws them: banner strips at their positions and sizes, and the cover of
// a full-screen ad with its countdown, taking every press and closing on its close button.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/settings.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/services.h"
#include "platform/window/ad_overlay.h"

namespace vp {
namespace {

using sdk::AdFormat;
using sdk::AdPosition;
using sdk::AdSize;
using window::AdOverlay;

constexpr Vec2 kScreen{1280.0f, 720.0f};  // two thirds of the reference 1920x1080

TEST(WindowAdLayout, BannersSitAtTheirPositionWithTheirSize) {
    struct Case {
        AdPosition position;
        AdSize size;
        ScreenRect rect;
    };
    // Banner sizes are in units of the 1920x1080 reference, and 1280 / 1920 = 2/3. A strip 50 high
    // is therefore 33.3 pixels here, and one 320 wide is 213.3.
    const float third = 2.0f / 3.0f;
    // The origin is the bottom left with y upwards, so a banner at the top ends at y = 720. A
    // smart banner spans the whole width; the other sizes keep their own width and are centred or
    // put against a side.
    const Case cases[] = {
        {AdPosition::Top, AdSize::SmartBanner, {{0, 720 - 50 * third}, {1280, 720}}},
        {AdPosition::Bottom, AdSize::SmartBanner, {{0, 0}, {1280, 50 * third}}},
        {AdPosition::Bottom, AdSize::Banner, {{640 - 160 * third, 0}, {640 + 160 * third, 50 * third}}},
        {AdPosition::TopLeft, AdSize::MediumRectangle, {{0, 720 - 250 * third}, {300 * third, 720}}},
        {AdPosition::BottomLeft, AdSize::MediumRectangle, {{0, 0}, {300 * third, 250 * third}}},
        {AdPosition::BottomRight, AdSize::Leaderboard, {{1280 - 728 * third, 0}, {1280, 90 * third}}},
        {AdPosition::Center, AdSize::LargeBanner, {{640 - 160 * third, 360 - 50 * third}, {640 + 160 * third, 360 + 50 * third}}},
    };
    for (const Case& c : cases) {
        ScreenRect r = window::bannerRect(static_cast<int>(c.position), static_cast<int>(c.size), kScreen);
        SCOPED_TRACE(std::string(sdk::positionName(static_cast<int>(c.position))) + " " +
                     std::string(sdk::sizeName(static_cast<int>(c.size))));
        EXPECT_NEAR(r.min.x, c.rect.min.x, 0.01f);
        EXPECT_NEAR(r.min.y, c.rect.min.y, 0.01f);
        EXPECT_NEAR(r.max.x, c.rect.max.x, 0.01f);
        EXPECT_NEAR(r.max.y, c.rect.max.y, 0.01f);
    }
    // A size the network does not know draws as a plain banner; nothing is larger than the screen.
    ScreenRect odd = window::bannerRect(static_cast<int>(AdPosition::Top), 99, kScreen);
    EXPECT_NEAR(odd.size().x, 320 * third, 0.01f);
    // On this 100 x 60 screen the rectangle has to be held to the screen in both directions.
    ScreenRect tiny = window::bannerRect(static_cast<int>(AdPosition::Top), static_cast<int>(AdSize::MediumRectangle), {100, 60});
    EXPECT_LE(tiny.size().x, 100.0f);
    EXPECT_LE(tiny.size().y, 60.0f);
}

// The engine, the settings and the ad services are shared by the whole process, so they are
// cleared before a test and again after it; an ad left on screen would keep the next test's engine
// paused.
class WindowAdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        engine().reset();
        settings::resetToDefaults();
        sdk::resetAll();
    }
    // Loads an ad of `format` and puts it on screen.
    static std::shared_ptr<sdk::FullScreenAd> showOne(AdFormat format) {
        std::shared_ptr<sdk::FullScreenAd> got;
        sdk::adNetwork().load(format, "unit", [&](std::shared_ptr<sdk::FullScreenAd> ad, const std::string&) { got = ad; });
        // The ad may arrive some frames after the request, so the engine is run for up to 600
        // frames, 10 s of game time. If none arrives the result is null, which callers must check.
        for (int i = 0; i < 600 && !got; ++i) engine().frame(1.0 / 60.0);
        if (got) sdk::adNetwork().show(got);
        return got;
    }
    static bool hasText(const std::vector<window::UiDrawItem>& items, const std::string& text) {
        return std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.text == text; });
    }
};

TEST_F(WindowAdOverlayTest, PressesGoToTheAdAndOnlyItsCloseButtonClosesIt) {
    AdOverlay overlay;
    EXPECT_FALSE(overlay.press(kScreen * 0.5f, kScreen)) << "with no ad the game gets the press";
    auto ad = showOne(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    bool closed = false, paid = false;
    ad->onClosed = [&] { closed = true; };
    ad->onRewardEarned = [&] { paid = true; };
    // The overlay learns of the ad on the network through update(), with the time passed in by the
    // caller, so the test needs no real clock.
    overlay.update(10.0);
    ASSERT_TRUE(engine().applicationPaused());

    EXPECT_TRUE(overlay.press(kScreen * 0.5f, kScreen));
    EXPECT_EQ(sdk::adNetwork().showing(), AdFormat::Rewarded);
    ScreenRect close = window::adCloseRect(kScreen);
    // Half a pixel beyond the button's top right corner. The press is still swallowed, so it does
    // not reach the game under the ad, but the ad stays.
    EXPECT_TRUE(overlay.press(close.max + Vec2{0.5f, 0.5f}, kScreen)) << "just outside the button";
    EXPECT_EQ(sdk::adNetwork().showing(), AdFormat::Rewarded);

    EXPECT_TRUE(overlay.press(close.centre(), kScreen));
    EXPECT_FALSE(sdk::adNetwork().showing().has_value());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(paid) << "closing early pays nothing, as ads close";
    EXPECT_FALSE(engine().applicationPaused());
    // The very same point goes to the game again once the ad is gone.
    EXPECT_FALSE(overlay.press(close.centre(), kScreen));
}

TEST_F(WindowAdOverlayTest, TheCoverNamesTheFormatCountsDownAndLiesOverTheBanners) {
    AdOverlay overlay;
    auto banner = sdk::adNetwork().createBanner(AdFormat::Banner, "strip", static_cast<int>(AdPosition::Top),
                                                static_cast<int>(AdSize::SmartBanner));
    sdk::adNetwork().loadBanner(banner);
    // A banner also takes frames to load, so the wait has the same limit of 600 frames as in
    // showOne().
    for (int i = 0; i < 600 && !banner->visible(); ++i) engine().frame(1.0 / 60.0);
    ASSERT_TRUE(banner->visible());
    overlay.update(0);
    // Built before a full-screen ad exists, to learn how many items the banner alone makes; that
    // count is used below to find the cover in the longer list.
    std::vector<window::UiDrawItem> bannersOnly = overlay.build(kScreen, 0);
    ASSERT_FALSE(bannersOnly.empty());
    EXPECT_EQ(bannersOnly.front().rect, window::bannerRect(banner->position(), banner->size(), kScreen));
    EXPECT_EQ(overlay.secondsLeft(0), 0);

    ASSERT_TRUE(showOne(AdFormat::AppOpen));
    overlay.update(20.0);
    std::vector<window::UiDrawItem> items = overlay.build(kScreen, 20.0);
    ASSERT_GT(items.size(), bannersOnly.size());
    // Items are drawn in list order, so the first one after the banner's must be the cover. In
    // front of them, the banner would show over the full-screen ad.
    const window::UiDrawItem& cover = items[bannersOnly.size()];
    EXPECT_EQ(cover.rect, (ScreenRect{{0, 0}, kScreen})) << "the cover follows the banners";
    EXPECT_EQ(cover.colour.a, 1.0f);
    EXPECT_TRUE(hasText(items, "APP OPEN"));
    EXPECT_TRUE(hasText(items, "5"));

    // The count starts at the update that first saw the ad, 20.0, and rounds the rest of the five
    // seconds up: at 20.5 there are 4.5 left, shown as 5; at 24.2 there are 0.8 left, shown as 1.
    // It stays at 0 afterwards.
    const std::pair<double, int> countdown[] = {{20.0, 5}, {20.5, 5}, {21.0, 4}, {24.2, 1}, {25.0, 0}, {90.0, 0}};
    for (auto [now, left] : countdown) EXPECT_EQ(overlay.secondsLeft(now), left) << now;
    overlay.update(30.0);  // the same ad still on screen: the countdown does not restart
    // A restart at 30.0 would give 5 here.
    EXPECT_EQ(overlay.secondsLeft(30.0), 0);
    EXPECT_EQ(window::adTitle(AdFormat::RewardedInterstitial), "REWARDED INTERSTITIAL");
}

}  // namespace
}  // namespace vp
