// Every ad format against the same faults: no fill, a failing first identifier with a good
// second, a rewarded ad closed before its reward or reported as rewarded twice in one frame, and
// the app-open ad on a return 29 s and 31 s after leaving.
#include <gtest/gtest.h>

#include <functional>

#include "economy/rewarded_inter_panel.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/services.h"
#include "services/ads_manager_wrapper.h"
#include "services/app_open.h"
#include "services/banner_ad.h"
#include "services/fire_base_initialization.h"
#include "services/interstitial.h"
#include "services/rewarded.h"
#include "services/rewarded_interstitial.h"

namespace {

using vorthane::AdsManagerWrapper;
using vp::sdk::AdFormat;
constexpr double kFrame = 1.0 / 60.0;

// Steps whole frames. The small tolerance absorbs the rounding error of the repeated addition:
// 0.15 s is 9 frames, and without it a sum just below 0.15 could add a tenth.
void runSeconds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) vp::engine().frame(kFrame);
}

class AdFormatsTest : public ::testing::Test {
protected:
    // The tests below call TearDown and SetUp by hand for each case, so both must be repeatable.
    // The panels are assigned before the first frame, so the manager already has them when it
    // starts running.
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        clean();
        vp::SceneObject* o = vp::engine().createObject("AdsManager");
        ads = o->addComponent<AdsManagerWrapper>();
        ads->NoRewardedNotifierPanel = vp::engine().createObject("NoRewardedNotifierPanel", nullptr, false);
        ads->AdsNotifierPanel = vp::engine().createObject("AdsNotifierPanel", nullptr, false);
        ads->RewardPanel = vp::engine().createObject("RewardPanel", nullptr, false)->addComponent<vorthane::RewardedInterPanel>();
        vp::engine().frame(kFrame);
    }
    void TearDown() override {
        clean();
        vp::log::setOutputEnabled(true);
    }
    // Puts back all global state the tests touch, including the static time of the last app-open
    // check, which would otherwise carry over. After the engine reset the ads pointer must not be
    // used until SetUp has assigned a new one.
    static void clean() {
        vp::engine().reset();
        vp::sdk::resetAll();
        vp::settings::resetToDefaults();
        vp::log::clearRecord();
        vp::wallClock().useSystemClock();
        vorthane::AppOpen::Time1ForAds = 0;
    }
    // Runs 150 frames so that initialization can finish and the first loads can answer. Faults
    // such as missing fill must be set before this call, because loading begins inside it. A
    // failed assert here leaves only this helper, not the calling test.
    void makeReady() {
        ads->initialize(true);
        runSeconds(2.5);
        ASSERT_TRUE(ads->InitSucceded);
    }
    vp::sdk::AdNetwork& network() { return vp::sdk::adNetwork(); }
    AdsManagerWrapper* ads = nullptr;
};

// How each format is asked to show, and what it has on screen when it does.
struct FormatCase {
    // Selects the network's fill switch, counter and unit names, and must match the format that
    // the show function on the same row asks for.
    AdFormat format;
    std::function<void(AdsManagerWrapper&)> show;
    // The unit of the ad loaded (full-screen) or on screen (banners), "" for none.
    std::function<std::string(AdsManagerWrapper&)> unit;
};

std::vector<FormatCase> formatCases() {
    // Takes a pointer to one of the manager's members, so one lambda serves holders of different
    // types. The unit is read only when the holder exists and reports a loaded ad; otherwise the
    // answer is empty.
    auto fullScreen = [](auto member) {
        return [member](AdsManagerWrapper& a) -> std::string {
            auto* f = (a.*member).get();
            return f && f->isLoaded() ? f->AdView->unitId() : "";
        };
    };
    // Banners are looked up in the network by format and not in the manager, so a unit is reported
    // only while the banner is visible.
    auto banner = [](AdFormat f) {
        return [f](AdsManagerWrapper&) -> std::string {
            auto b = vp::sdk::adNetwork().visibleBanner(f);
            return b ? b->unitId() : "";
        };
    };
    return {
        {AdFormat::Interstitial, [](AdsManagerWrapper& a) { a.ShowInterstitial(); }, fullScreen(&AdsManagerWrapper::_inter)},
        {AdFormat::Rewarded, [](AdsManagerWrapper& a) { a.ShowRewardedVideo([] {}); }, fullScreen(&AdsManagerWrapper::_rewarded)},
        {AdFormat::RewardedInterstitial, [](AdsManagerWrapper& a) { a.ShowRewardedInterStitial([] {}); },
         fullScreen(&AdsManagerWrapper::_rewardInter)},
        {AdFormat::AppOpen, [](AdsManagerWrapper& a) { a.ShowAppOpen(); }, fullScreen(&AdsManagerWrapper::_appOpen)},
        {AdFormat::Banner, [](AdsManagerWrapper& a) { a.ShowBanner(vorthane::kBannerTop, vorthane::kSmartBanner); },
         banner(AdFormat::Banner)},
        {AdFormat::RectBanner,
         [](AdsManagerWrapper& a) { a.ShowRectBanner(vorthane::kBannerBottomLeft, vorthane::kMediumRectangle); },
         banner(AdFormat::RectBanner)},
    };
}

bool isBanner(AdFormat f) { return f == AdFormat::Banner || f == AdFormat::RectBanner; }

TEST_F(AdFormatsTest, EveryFormatWithFillOffShowsNothingAndGoesIdle) {
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(std::string(vp::sdk::formatName(c.format)));
        TearDown();
        SetUp();
        // Set on the new network, after SetUp and before loading starts. In the other order the
        // first identifier would already have been filled.
        network().setFill(c.format, false);
        makeReady();
        c.show(*ads);
        runSeconds(2);
        EXPECT_FALSE(network().showing());
        EXPECT_EQ(c.unit(*ads), "");
        // A lower bound and not an exact count, so further retries within the time run here are
        // allowed.
        EXPECT_GE(network().loadCount(c.format), 2) << "both identifiers were tried";
    }
}

TEST_F(AdFormatsTest, EveryFormatFallsThroughAFailingFirstIdentifierToTheSecond) {
    for (const FormatCase& c : formatCases()) {
        const std::string name(vp::sdk::formatName(c.format));
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        // Units are named from the format and an index, such as rewarded-unit-0. Only index 0 is
        // refused, so the unit that ends up loaded must be the one with index 1.
        network().setUnitFill(name + "-unit-0", false);
        makeReady();
        // A banner has no unit to report until it has been asked for. The full-screen formats load
        // during initialization and are shown only after their unit has been checked.
        if (isBanner(c.format)) c.show(*ads);
        runSeconds(2);
        EXPECT_EQ(c.unit(*ads), name + "-unit-1");
        if (c.format == AdFormat::Rewarded) {
            EXPECT_TRUE(vp::log::contains("interstitial failed Loading ID Number0 No fill for rewarded unit rewarded-unit-0"));
        }
        // The remaining checks concern the network's single full-screen slot, which banners don't
        // take.
        if (isBanner(c.format)) continue;
        c.show(*ads);
        runSeconds(0.2);
        EXPECT_EQ(network().showing(), c.format);
        network().close();
    }
}

TEST_F(AdFormatsTest, RewardedFormatsPayOnceForADoubleReportAndNeverWhenClosedEarly) {
    struct Case {
        const char* name;
        bool interstitial;
        bool finish;
        int paid;
    };
    for (Case c : {Case{"rewarded closed", false, false, 0}, Case{"rewarded twice", false, true, 1},
                   Case{"rewarded interstitial closed", true, false, 0}, Case{"rewarded interstitial twice", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        makeReady();
        int paid = 0;
        // Both formats are driven through the Rewarded type, which the rewarded interstitial can
        // also be used as, so the two share one path.
        vorthane::Rewarded* format = c.interstitial ? ads->_rewardInter.get() : ads->_rewarded.get();
        // A shared copy taken before showing keeps this ad alive for the calls below, even if the
        // format lets go of it.
        std::shared_ptr<vp::sdk::FullScreenAd> ad = format->AdView;
        if (c.interstitial) ads->ShowRewardedInterStitial([&] { ++paid; });
        else ads->ShowRewardedVideo([&] { ++paid; });
        ASSERT_TRUE(network().showing());
        if (c.finish) {
            // This direct call is the first report and finish() makes the second, with no frame
            // between them. The callback must still run once, so paid ends at 1.
            ad->onRewardEarned();  // the service reports the reward twice before the frame
            network().finish();
        } else {
            network().close();
        }
        // The payout is handled in later frames, so 30 of them run before the count is compared.
        // The same wait gives a wrong payout after an early close time to show.
        runSeconds(0.5);
        EXPECT_EQ(paid, c.paid);
    }
}

TEST_F(AdFormatsTest, TheAppOpenAdComesBackOnlyMoreThanThirtySecondsAfterTheLastCheck) {
    struct Case {
        double away;
        bool shows;
    };
    for (Case c : {Case{29, false}, Case{31, true}}) {
        SCOPED_TRACE(c.away);
        TearDown();
        SetUp();
        vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
        vorthane::AppOpen::Time1ForAds = vp::wallClock().utcSeconds();
        makeReady();
        // Sets the clock back to the time of the last check, so that the frames run by makeReady
        // don't count. Exactly 29 or 31 seconds then pass between leaving and returning.
        vp::wallClock().setFromIso("2026-03-15T10:00:00Z");
        vp::engine().setApplicationPaused(true);
        vp::wallClock().advance(c.away);
        vp::engine().setApplicationPaused(false);
        runSeconds(0.15);
        // With nothing on screen the comparison is simply false, which is the expected result for
        // 29 s; 31 s is over the limit of 30 and must show the ad.
        EXPECT_EQ(network().showing() == AdFormat::AppOpen, c.shows);
    }
}

}  // namespace
