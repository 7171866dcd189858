// The service operations game logic relies on: the ads manager's gates and formats on the local
// ad network, analytics logging, remote values, the content panel and the singletons.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/services.h"
#include "platform/ui/text.h"
#include "economy/rewarded_inter_panel.h"
#include "services/ad_shower.h"
#include "services/ads_manager_wrapper.h"
#include "services/app_open.h"
#include "services/banner_ad.h"
#include "services/bundles_retriever.h"
#include "services/instantiate_bundle.h"
#include "shell/constant_values.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "services/fire_base_initialization.h"
#include "services/interstitial.h"
#include "services/left_banner_on_complete.h"
#include "services/remote_values.h"
#include "services/rewarded.h"
#include "services/rewarded_interstitial.h"
#include "services/save_notice.h"
#include "platform/prefs/prefs.h"

namespace {

using vorthane::AdsManagerWrapper;
using vp::sdk::AdFormat;

constexpr double kFrame = 1.0 / 60.0;

// Runs whole frames until the time is covered, so 0.5 gives 30 and 0.15 gives 9. The small
// tolerance absorbs the rounding error of adding up sixtieths, which could otherwise add one frame
// and blur the timing checks.
void runSeconds(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) vp::engine().frame(kFrame);
}

// Clears what outlives a test in this process: engine objects, the local services, settings, the
// log record and two static members. The statics need lines of their own because destroying the
// objects does not touch them.
void resetServices() {
    vp::engine().reset();
    vp::sdk::resetAll();
    vp::settings::resetToDefaults();
    vp::log::clearRecord();
    vorthane::FireBaseInitialization::firebaseInitialized = false;
    vorthane::AppOpen::Time1ForAds = 0;
}

// The reset runs before and after each test, so neither leftovers from another fixture nor this
// test's own changes leak across. Only log output is silenced. The record is still kept, and many
// tests search it.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        vp::log::setOutputEnabled(false);
        resetServices();
    }
    void TearDown() override {
        resetServices();
        vp::log::setOutputEnabled(true);
    }
};

// A manager with its two notice panels (hidden), as the Services template sets it up.
class AdsTest : public ServicesTest {
protected:
    void SetUp() override {
        // This has to come first, because it resets the engine and would take the objects created
        // below with it.
        ServicesTest::SetUp();
        noRewarded = vp::engine().createObject("NoRewardedNotifierPanel", nullptr, false);
        notifier = vp::engine().createObject("AdsNotifierPanel", nullptr, false);
        offer = vp::engine().createObject("RewardPanel", nullptr, false);
        vp::SceneObject* o = vp::engine().createObject("AdsManager");
        ads = o->addComponent<AdsManagerWrapper>();
        // The panels are wired after the component is added but before its first frame, so the
        // start hooks already find them.
        ads->NoRewardedNotifierPanel = noRewarded;
        ads->AdsNotifierPanel = notifier;
        ads->RewardPanel = offer->addComponent<vorthane::RewardedInterPanel>();
        vp::engine().frame(kFrame);  // first frame: start hooks
    }
    // initialize, the service's answer and the start-up loads, until ready and loaded.
    void makeReady() {
        ads->initialize(true);
        // Readiness takes about 1.1 seconds, 0.5 for the answer and three steps of 0.2. The rest
        // of the time lets the start-up loads finish.
        runSeconds(2.5);
        ASSERT_TRUE(ads->InitSucceded);
    }
    vp::sdk::AdNetwork& network() { return vp::sdk::adNetwork(); }

    AdsManagerWrapper* ads = nullptr;
    vp::SceneObject* noRewarded = nullptr;
    vp::SceneObject* notifier = nullptr;
    vp::SceneObject* offer = nullptr;
};

// Follows the start-up step by step: the interstitial load goes out at about 0.5 seconds, then
// rewarded, rewarded interstitial and app-open at intervals of 0.2. The manager counts as ready
// only with the last of them, hence the false checks on the way.
TEST_F(AdsTest, StartUpIssuesFourLoadsApartThenBecomesReady) {
    ads->initialize(true);
    ads->initialize(true);  // the service starts once
    // Two frames are added to the half second so that both the answer and the load it triggers
    // have surely been handled.
    runSeconds(0.5 + 2 * kFrame);  // the service answers; the interstitial load goes out
    EXPECT_EQ(network().loadCount(AdFormat::Interstitial), 1);
    EXPECT_EQ(network().loadCount(AdFormat::Rewarded), 0);
    EXPECT_FALSE(ads->InitSucceded);
    runSeconds(0.2);
    EXPECT_EQ(network().loadCount(AdFormat::Rewarded), 1);
    EXPECT_EQ(network().loadCount(AdFormat::RewardedInterstitial), 0);
    runSeconds(0.2);
    EXPECT_EQ(network().loadCount(AdFormat::RewardedInterstitial), 1);
    EXPECT_FALSE(ads->InitSucceded);
    runSeconds(0.2);
    EXPECT_EQ(network().loadCount(AdFormat::AppOpen), 1);
    EXPECT_TRUE(ads->InitSucceded);
    EXPECT_TRUE(vp::log::contains("AdsManager: Init Called"));
    EXPECT_TRUE(vp::log::contains("AdsManager: Init Success"));
    EXPECT_TRUE(vp::log::contains("Adapter: HouseAds is initialized."));
}

TEST_F(AdsTest, NothingButTheBannerWorksBeforeReady) {
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    ads->ShowInterstitial();
    ads->ShowAppOpen();
    ads->ShowRectBanner(vorthane::kBannerBottomLeft, vorthane::kMediumRectangle);
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    // The calls above must be dropped and not queued. A second of frames would bring a delayed ad,
    // notice or rectangle into view.
    runSeconds(1);
    EXPECT_FALSE(network().showing());
    EXPECT_FALSE(noRewarded->activeSelf());
    EXPECT_FALSE(network().visibleBanner(AdFormat::RectBanner));
    EXPECT_EQ(paid, 0);
}

// The reward takes two steps: the network reports the end of the ad, then the next game frame runs
// the callback. Callers can therefore rely on being paid inside a normal frame and not in the
// middle of the service's report.
TEST_F(AdsTest, RewardedVideoPaysOnceInTheFirstFrameAfterTheReward) {
    makeReady();
    ASSERT_TRUE(ads->IsRewardedVideoAvailable());
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    ASSERT_EQ(network().showing(), AdFormat::Rewarded);
    EXPECT_TRUE(vp::engine().applicationPaused());
    EXPECT_TRUE(ads->AdShown);
    runSeconds(1);  // the ad on screen: the game's hooks stay still
    ASSERT_TRUE(network().finish());
    EXPECT_EQ(paid, 0) << "the reward is paid from the game's frame, not from the service's report";
    EXPECT_FALSE(vp::engine().applicationPaused());
    vp::engine().frame(kFrame);
    EXPECT_EQ(paid, 1);
    // Thirty more frames show that the callback is used up after one payment.
    runSeconds(0.5);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsTest, RewardedVideoClosedEarlyPaysNothing) {
    makeReady();
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    // close() ends the ad before its reward, while finish() ends it with one. The second close()
    // below returns false because nothing is showing any more.
    ASSERT_TRUE(network().close());
    runSeconds(0.5);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(network().close()) << "no full-screen ad is left on screen";
}

TEST_F(AdsTest, NoRewardedAdShowsTheNoticeAndNeverCallsBack) {
    // Switched off before start-up, so the first rewarded load fails and the manager becomes ready
    // with no rewarded ad in hand.
    network().setFill(AdFormat::Rewarded, false);
    makeReady();
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    EXPECT_TRUE(noRewarded->activeSelf());
    EXPECT_FALSE(network().showing());
    // Once the network fills again, the request has started a new load: a later video can pay,
    // and the earlier callback still never runs.
    network().setFill(AdFormat::Rewarded, true);
    // The wait covers the load that the refused request started. The test itself asks for none.
    runSeconds(1.5);
    ASSERT_TRUE(ads->IsRewardedVideoAvailable());
    int paidLater = 0;
    // The second callback gets its own counter, so a payment that wrongly went to the older
    // request would show up in paid.
    ads->ShowRewardedVideo([&] { ++paidLater; });
    network().finish();
    vp::engine().frame(kFrame);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(paidLater, 1);
}

// One load request walks through the whole identifier list. With two identifiers that makes two
// failed loads, after which the format stops trying, with AdLoading false and AdCount back at 0.
TEST_F(AdsTest, FailedLoadsTryEveryIdentifierThenGoIdle) {
    network().setFill(AdFormat::Interstitial, false);
    makeReady();
    vorthane::Interstitial& inter = *ads->_inter;
    ASSERT_EQ(inter.AdUnitID.size(), 2u);
    EXPECT_FALSE(inter.AdLoading);
    EXPECT_EQ(inter.AdCount, 0);
    EXPECT_EQ(network().loadCount(AdFormat::Interstitial), 2);
    EXPECT_TRUE(vp::log::contains("interstitial Loading ID Number1"));
    EXPECT_TRUE(vp::log::contains("interstitial failed Loading ID Number1"));
    // The next show request starts over from the first identifier.
    network().setFill(AdFormat::Interstitial, true);
    // With nothing loaded, the request shows no ad and only starts a load. The ad that arrives
    // afterwards waits for the next request and does not pop up by itself.
    ads->ShowInterstitial();
    EXPECT_FALSE(network().showing());
    EXPECT_TRUE(inter.AdLoading);
    runSeconds(0.6);
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    EXPECT_EQ(inter.AdCount, 0);
}

TEST_F(AdsTest, AFailedBannerLoadTriesTheNextUnitIdentifier) {
    struct Case {
        AdFormat format;
        const char* secondUnit;
    };
    // Both banner formats run through the same steps, each with its own expected second unit.
    for (const Case& c : {Case{AdFormat::Banner, "banner-unit-1"}, Case{AdFormat::RectBanner, "rectBanner-unit-1"}}) {
        SCOPED_TRACE(c.secondUnit);
        // Calling the fixture's own hooks gives each format a fresh network and manager, so the
        // first banner cannot influence the second case.
        TearDown();
        SetUp();
        makeReady();
        // Loads are counted as a difference, so the expected 2 means the failed attempt and its
        // successor whatever came before.
        const int before = network().loadCount(c.format);
        network().setFill(c.format, false);  // the first unit's load fails after the latency
        if (c.format == AdFormat::Banner) ads->ShowBanner(vorthane::kBannerTop, vorthane::kSmartBanner);
        else ads->ShowRectBanner(vorthane::kBannerBottomLeft, vorthane::kMediumRectangle);
        // The first load fails after one latency, and the 0.2 on top lets the second go out
        // without finishing. Fill is then restored in time for it, because the outcome is decided
        // when a load ends.
        runSeconds(network().latency() + 0.2);
        network().setFill(c.format, true);  // the second one's, under way by now, fills
        runSeconds(network().latency());
        EXPECT_EQ(network().loadCount(c.format) - before, 2);
        auto banner = network().visibleBanner(c.format);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->unitId(), c.secondUnit);
    }
}

// A banner is the one format served before the manager is ready. While one is shown, another
// ShowBanner is ignored, position included: the banner stays at the bottom although the top was
// asked for.
TEST_F(AdsTest, BannerRequestedBeforeReadyStaysShownUntilHidden) {
    ads->ShowBanner(vorthane::kBannerBottom, vorthane::kSmartBanner);
    EXPECT_TRUE(ads->IsBannerShown);
    EXPECT_EQ(ads->LastBannerPosition, vorthane::kBannerBottom);
    runSeconds(0.6);
    auto banner = network().visibleBanner(AdFormat::Banner);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->position(), vorthane::kBannerBottom);

    ads->ShowBanner(vorthane::kBannerTop, vorthane::kSmartBanner);  // does nothing
    ads->HideBanner();                                              // not ready: does nothing
    runSeconds(0.6);
    EXPECT_EQ(ads->LastBannerPosition, vorthane::kBannerBottom);
    // Comparing the banner object itself, and not just its position, proves that no replacement
    // was loaded in the meantime.
    EXPECT_EQ(network().visibleBanner(AdFormat::Banner), banner);

    makeReady();
    ads->HideBanner();
    EXPECT_FALSE(ads->IsBannerShown);
    EXPECT_FALSE(network().visibleBanner(AdFormat::Banner));
    // After a hide that took effect, the same call as above is accepted and the new position is
    // used.
    ads->ShowBanner(vorthane::kBannerTop, vorthane::kSmartBanner);
    runSeconds(0.6);
    ASSERT_TRUE(network().visibleBanner(AdFormat::Banner));
    EXPECT_EQ(network().visibleBanner(AdFormat::Banner)->position(), vorthane::kBannerTop);
}

TEST_F(AdsTest, BannerHiddenWhileLoadingNeverAppears) {
    makeReady();
    ads->ShowBanner(vorthane::kBannerTop, vorthane::kSmartBanner);
    // 0.2 seconds is shorter than the load takes, so the hide arrives while the banner is still on
    // its way.
    runSeconds(0.2);
    ads->HideBanner();
    // Long enough for the load to have finished. A late arrival must not appear, and AdLoading
    // must not stay set, or later requests would look as if a load were running.
    runSeconds(1);
    EXPECT_FALSE(network().visibleBanner(AdFormat::Banner));
    EXPECT_FALSE(ads->_banner->AdLoading);
}

// The two banner formats exclude each other. Hiding the rectangle brings back a banner at the top,
// even though the one it replaced had been at the bottom, so the old position is not restored
// here.
TEST_F(AdsTest, RectangleBannerReplacesTheBannerAndHidingItBringsTheTopBannerBack) {
    makeReady();
    ads->ShowBanner(vorthane::kBannerBottom, vorthane::kSmartBanner);
    runSeconds(0.6);
    ads->ShowRectBanner(vorthane::kBannerBottomLeft, vorthane::kMediumRectangle);
    runSeconds(0.6);
    EXPECT_FALSE(network().visibleBanner(AdFormat::Banner));
    auto rect = network().visibleBanner(AdFormat::RectBanner);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->position(), vorthane::kBannerBottomLeft);
    EXPECT_EQ(rect->size(), vorthane::kMediumRectangle);

    ads->HideRectBanner();
    runSeconds(0.6);
    EXPECT_FALSE(network().visibleBanner(AdFormat::RectBanner));
    auto banner = network().visibleBanner(AdFormat::Banner);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->position(), vorthane::kBannerTop);
    EXPECT_EQ(banner->size(), vorthane::kSmartBanner);
}

// The notice comes up at once and the ad follows a moment later, within 0.15 seconds. Unlike
// hiding a rectangle, closing this ad restores the banner at the position it had before, the
// bottom.
TEST_F(AdsTest, AppOpenAdShowsBehindTheNoticeAndBringsTheBannerBackWhenClosed) {
    makeReady();
    ads->ShowBanner(vorthane::kBannerBottom, vorthane::kSmartBanner);
    runSeconds(0.6);
    ads->ShowAppOpen();
    EXPECT_TRUE(notifier->activeSelf());
    EXPECT_FALSE(ads->IsBannerShown);
    EXPECT_FALSE(network().showing());
    runSeconds(0.15);
    ASSERT_EQ(network().showing(), AdFormat::AppOpen);
    ASSERT_TRUE(network().close());
    // Checked without running a frame, so the notice is taken down directly by the report that the
    // ad was closed.
    EXPECT_FALSE(notifier->activeSelf());
    EXPECT_TRUE(ads->IsBannerShown);
    // Covers both delays that follow: the banner's reload, and the one-second pause plus latency
    // of the next app-open load.
    runSeconds(1.6);
    ASSERT_TRUE(network().visibleBanner(AdFormat::Banner));
    EXPECT_EQ(network().visibleBanner(AdFormat::Banner)->position(), vorthane::kBannerBottom);
    EXPECT_TRUE(ads->_appOpen->isLoaded()) << "the next app-open ad loads a second after the show";
}

TEST_F(AdsTest, ReturnToTheForegroundShowsAtMostOneAppOpenAdIn30Seconds) {
    makeReady();
    vorthane::AppOpen::Time1ForAds -= 31;  // the app-open object started long ago
    // Pausing and resuming together imitate the player leaving the game and coming back. The ad is
    // triggered by the resume.
    vp::engine().setApplicationPaused(true);
    vp::engine().setApplicationPaused(false);
    runSeconds(0.15);
    ASSERT_EQ(network().showing(), AdFormat::AppOpen);
    network().close();
    runSeconds(2);  // the next app-open ad has loaded
    // Makes the last check meaningful: an ad is ready about two seconds after the first one, so it
    // is the 30-second gap that holds it back and not an empty slot.
    ASSERT_TRUE(ads->_appOpen->isLoaded());
    vp::engine().setApplicationPaused(true);
    vp::engine().setApplicationPaused(false);
    runSeconds(0.15);
    EXPECT_FALSE(network().showing());
}

TEST_F(AdsTest, ReturnRightAfterAFullScreenAdShowsNoAppOpenAd) {
    makeReady();
    // Moves the start time back beyond the gap. Otherwise the 30 seconds alone would block the
    // app-open ad and the test would say nothing about the full-screen ad before it.
    vorthane::AppOpen::Time1ForAds -= 31;
    ads->ShowInterstitial();
    ASSERT_EQ(network().showing(), AdFormat::Interstitial);
    network().finish();  // the application resumes
    EXPECT_FALSE(ads->AdShown);
    runSeconds(0.15);
    EXPECT_FALSE(network().showing());
}

// The handler checks the rewarded interstitial first. If one is loaded it opens the offer panel
// and shows no ad yet, and if none is, it shows a plain interstitial straight away.
TEST_F(AdsTest, RewardedInterstitialOfferNeedsALoadedAdElseAnInterstitialShows) {
    makeReady();
    ads->ShowRewardedInterStitialHandler();
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_FALSE(network().showing());

    offer->setActive(false);
    // Fill is switched off while one ad is still loaded, so that ad can be used up and its
    // replacement then fails.
    network().setFill(AdFormat::RewardedInterstitial, false);
    int paid = 0;
    ads->ShowRewardedInterStitial([&] { ++paid; });  // uses up the loaded one
    network().finish();
    vp::engine().frame(kFrame);
    EXPECT_EQ(paid, 1);
    runSeconds(1.5);  // the next loads fail
    ads->ShowRewardedInterStitialHandler();
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(network().showing(), AdFormat::Interstitial);
    // Falling back also starts a fresh load of the format that was lacking, so a later offer has a
    // chance.
    EXPECT_TRUE(ads->_rewardInter->AdLoading);
}

TEST_F(AdsTest, AdShowerSwapsToTheRectangleHalfASecondAfterShowingAndBackWhenHidden) {
    makeReady();
    vp::SceneObject* panel = vp::engine().createObject("LevelEnd", nullptr, false);
    // The option is set while the panel is hidden, because the component acts on it when the panel
    // is shown.
    panel->addComponent<vorthane::AdShower>()->ShowRectBanner = true;
    panel->setActive(true);
    // At 0.4 seconds not even a load may have started. By 1.1 the delay of half a second and the
    // load have both passed and the rectangle is up.
    runSeconds(0.4);
    EXPECT_EQ(network().loadCount(AdFormat::RectBanner), 0);
    runSeconds(0.7);
    EXPECT_TRUE(network().visibleBanner(AdFormat::RectBanner));
    EXPECT_FALSE(ads->IsBannerShown);
    panel->setActive(false);
    runSeconds(0.6);
    EXPECT_FALSE(network().visibleBanner(AdFormat::RectBanner));
    ASSERT_TRUE(network().visibleBanner(AdFormat::Banner));
    EXPECT_EQ(network().visibleBanner(AdFormat::Banner)->position(), vorthane::kBannerTop);
}

TEST_F(AdsTest, LevelEndRectangleComesAfterTenSecondsUnlessThePanelWentFirst) {
    makeReady();
    vp::SceneObject* panel = vp::engine().createObject("LevelEnd");
    auto* banner = panel->addComponent<vorthane::LeftBannerOnComplete>();
    // Stops just short of ten seconds to show that no load has begun. The 0.7 that follows brings
    // the total to 10.6, which covers the start of the load and its latency.
    runSeconds(9.9);
    EXPECT_EQ(network().loadCount(AdFormat::RectBanner), 0);
    runSeconds(0.7);
    EXPECT_TRUE(network().visibleBanner(AdFormat::RectBanner));
    panel->setActive(false);
    // No frame runs between hiding the panel and this check, so the rectangle has to go in the
    // same call.
    EXPECT_FALSE(network().visibleBanner(AdFormat::RectBanner));
    panel->setActive(true);
    // The panel closes after 5 seconds and the test runs 6 more, 11 in total. A timer that
    // survived the hiding would have brought the rectangle up by then.
    runSeconds(5);
    panel->setActive(false);
    runSeconds(6);
    EXPECT_FALSE(network().visibleBanner(AdFormat::RectBanner));
    EXPECT_FALSE(banner->isInvoking("activeLevelEndPanel"));
}

// The first instance of a service wins and a later one removes its own object while it is being
// added, with no frame needed. The test holds this for the ads manager and for the remote values,
// the two singletons created here.
TEST_F(ServicesTest, SecondCopyOfAServiceDestroysItselfAndTheFirstSurvivesSceneChanges) {
    vp::SceneObject* root = vp::engine().createObject("Services");
    vp::SceneObject* first = vp::engine().createObject("AdsManager", root);
    auto* kept = first->addComponent<AdsManagerWrapper>();
    vp::SceneObject* second = vp::engine().createObject("AdsManager2");
    second->addComponent<AdsManagerWrapper>();
    EXPECT_EQ(AdsManagerWrapper::Instance.get(), kept);
    EXPECT_TRUE(second->destroyed());
    // The manager sits on a child object, yet it is the root above it that moves to the persistent
    // scene, so the whole Services tree stays together.
    EXPECT_EQ(root->scene(), vp::kPersistentScene);

    auto* remote = vp::engine().createObject("Remote")->addComponent<vorthane::RemoteValues>();
    vp::engine().createObject("Remote2")->addComponent<vorthane::RemoteValues>();
    EXPECT_EQ(vorthane::RemoteValues::Instance.get(), remote);
}

TEST_F(ServicesTest, EventsBeforeAnalyticsAnswersAreLost) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("services_analytics_" + std::to_string(::getpid()));
    // Process ids are reused, so a folder of the same name may be left from an earlier run, and
    // its old lines would spoil the search below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vp::sdk::setDataDir(dir.string());
    auto* fb = vp::engine().createObject("FireBase")->addComponent<vorthane::FireBaseInitialization>();
    fb->LogEvent("UserConsentAccept");
    // Before the check answers, the status already reads as unavailable. This value alone
    // therefore cannot tell "not answered yet" from "failed".
    EXPECT_EQ(fb->dependencyStatus, vorthane::DependencyStatus::UnavailableOther);
    vp::engine().frame(kFrame);  // the check answers in the first frame
    EXPECT_EQ(fb->dependencyStatus, vorthane::DependencyStatus::Available);
    fb->LogEvent("StartLevel3");
    EXPECT_EQ(vp::sdk::analytics().events(), std::vector<std::string>{"StartLevel3"});
    EXPECT_TRUE(vp::log::contains("StartLevel3"));
    EXPECT_FALSE(vp::log::contains("UserConsentAccept"));
    // The lines may still be buffered, so they are written out before the file is read through a
    // separate stream.
    vp::sdk::analytics().flush();
    std::ifstream file(dir / "analytics.jsonl");
    std::stringstream lines;
    lines << file.rdbuf();
    EXPECT_NE(lines.str().find("\"event\":\"StartLevel3\""), std::string::npos) << lines.str();
    EXPECT_EQ(lines.str().find("UserConsentAccept"), std::string::npos);
    vp::sdk::setDataDir("");
}

TEST_F(ServicesTest, AnalyticsCheckStartsTheRemoteValuesOnce) {
    // The remote values exist before the analytics object, so they are there to be started when
    // the check answers in the first frame.
    auto* remote = vp::engine().createObject("Remote")->addComponent<vorthane::RemoteValues>();
    vp::engine().createObject("FireBase")->addComponent<vorthane::FireBaseInitialization>();
    vp::engine().frame(kFrame);
    EXPECT_TRUE(remote->is_initialized);
    EXPECT_EQ(remote->defaults.at("SecretModeBoundary"), 5);
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Fetching data..."));
    // The fetch started in the previous frame and reports its result in this one. No address is
    // configured in this test.
    vp::engine().frame(kFrame);
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Fetch completed successfully!"));
    // The record is emptied so that the "Fetching data" line from the first start cannot be
    // mistaken for a second fetch.
    vp::log::clearRecord();
    remote->Initialiaze();
    EXPECT_FALSE(vp::log::contains("Fetching data"));
}

TEST_F(ServicesTest, UnavailableAnalyticsStaysOffAndRemoteValuesKeepTheirDefaults) {
    const auto path = std::filesystem::path(::testing::TempDir()) / ("services_settings_" + std::to_string(::getpid()) + ".json");
    // As a temporary, the stream is closed and flushed at the end of the statement, before the
    // settings are loaded from the same path.
    std::ofstream(path) << R"({"analytics": {"available": false}})";
    vp::settings::load(path.string());
    auto* remote = vp::engine().createObject("Remote")->addComponent<vorthane::RemoteValues>();
    auto* fb = vp::engine().createObject("FireBase")->addComponent<vorthane::FireBaseInitialization>();
    // Half a second is far more than the single frame a successful check takes, so the status
    // below is the final answer.
    runSeconds(0.5);
    fb->LogEvent("StartLevel0");
    EXPECT_EQ(fb->dependencyStatus, vorthane::DependencyStatus::UnavailableOther);
    EXPECT_FALSE(vorthane::FireBaseInitialization::firebaseInitialized);
    EXPECT_TRUE(vp::sdk::analytics().events().empty());
    EXPECT_FALSE(remote->is_initialized);
    // The getters give usable numbers although the remote values were not initialised, so game
    // code can call them whether or not analytics came up.
    EXPECT_EQ(remote->GetSecretModeBound(), 5);
    EXPECT_EQ(remote->GetArcadeModeBound(), 3);
    EXPECT_EQ(remote->GetReviewLevelNumber(), 1);
    EXPECT_TRUE(vp::log::contains("Could not resolve all Firebase dependencies"));
}

TEST_F(ServicesTest, RemoteValuesReadDefaultsUntilServedThenTruncate) {
    auto* remote = vp::engine().createObject("Remote")->addComponent<vorthane::RemoteValues>();
    EXPECT_EQ(remote->GetSecretModeBound(), 5) << "before initialisation";
    remote->Initialiaze();
    EXPECT_EQ(remote->GetSecretModeBound(), 5);
    EXPECT_EQ(remote->GetArcadeModeBound(), 3);
    EXPECT_EQ(remote->GetReviewLevelNumber(), 1);
    struct Case {
        const char* served;
        int read;
    };
    // The cut is towards zero: 2.9 reads as 2 and -1.7 as -1, where rounding down would give -2. A
    // served "0" is a real value and is not replaced by the default, while text that is no number
    // falls back to 5.
    for (Case c : {Case{"2.9", 2}, Case{"7", 7}, Case{"-1.7", -1}, Case{"0", 0}, Case{"lots", 5}}) {
        vp::sdk::remoteConfig().serve("SecretModeBoundary", c.served);
        EXPECT_EQ(remote->GetSecretModeBound(), c.read) << c.served;
    }
    // The log shows the served text and not the number used, so an unreadable value can be traced
    // there.
    EXPECT_TRUE(vp::log::contains("RemoteConfig::Getting Remote Value for Key: SecretModeBoundary Value:lots"));
}

TEST_F(ServicesTest, ContentPanelShowsWithThePendingMessage) {
    vp::SceneObject* panel = vp::engine().createObject("ContentPanel", nullptr, false);
    vp::SceneObject* message = vp::engine().createObject("Message", panel);
    auto* text = message->addComponent<vp::Text>();
    // Created inactive so that the panel and text are in place before the component's own start-up
    // code runs.
    vp::SceneObject* o = vp::engine().createObject("BundlesRetriever", nullptr, false);
    auto* retriever = o->addComponent<vorthane::BundlesRetriever>();
    retriever->ErrorObject = panel;
    retriever->ErrorText = text;
    o->setActive(true);
    retriever->ShowError();
    // Checks the whole chain of parents and not just the panel's own flag, so the message is
    // really on screen.
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(text->text,
              "ADDITIONAL TRACKS ARE PENDING TO BE DOWNLOADED. MEANWHILE YOU CAN PLAY OTHER AVAILABLE MODES.");
    retriever->ClosePanel(panel);
    EXPECT_FALSE(panel->activeSelf());
}

TEST(BundlesRetrieverTest, ProgressShowsWholePercentsRoundedDown) {
    // 0.996 shows "99%", since rounding to nearest would claim 100 before the end. A progress of
    // -1 is held at "0%", so no negative percentage is displayed.
    const std::pair<double, const char*> cases[] = {{0, "0%"}, {0.996, "99%"}, {0.5, "50%"}, {1, "100%"}, {-1, "0%"}};
    for (const auto& [progress, shown] : cases) EXPECT_EQ(vorthane::BundlesRetriever::progressText(progress), shown);
}

// The build's pack, delivered at start-up, places the secret mode's root under its mode object.
TEST_F(ServicesTest, TheDeliveredPackPlacesAModeRootUnderItsObject) {
    vp::resources().setContentDir(VORTHANE_CONTENT_DIR);  // the pack's roots use installed templates
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("services_pack_" + std::to_string(::getpid()));
    // An empty folder, cleared preferences and two static flags set to false put the game in the
    // state before any delivery, whatever ran earlier in this process.
    std::filesystem::remove_all(dir);
    vp::sdk::setDataDir(dir.string());
    vp::prefs().deleteAll();
    vorthane::ConstantValues::AssetBundleLoaded = false;
    vorthane::BundlesRetriever::DownloadStarted = false;
    vp::engine().createObject("BundlesRetriever")->addComponent<vorthane::BundlesRetriever>();
    // Delivery spreads over several frames, so the loop waits for the flag. At 60 frames a second
    // the bound of 120 allows two seconds of game time.
    for (int i = 0; i < 120 && !vorthane::ConstantValues::AssetBundleLoaded; ++i) vp::engine().frame(kFrame);
    ASSERT_TRUE(vorthane::ConstantValues::AssetBundleLoaded);
    EXPECT_EQ(vp::prefs().getInt("Bundle Dowloaded"), 1);

    vp::SceneObject* holder = vp::engine().createObject("Stage", nullptr, false);
    holder->transform().setPosition(vp::Vec3(5, 0, 2));
    // The number is chosen while the holder is inactive, because the component places its root
    // when it is activated.
    holder->addComponent<vorthane::InstantiateBundle>()->Object = 0;
    holder->setActive(true);
    vp::SceneObject* model = holder->getComponent<vorthane::InstantiateBundle>()->Model.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name, "BeatEmUpAll");
    EXPECT_EQ(model->transform().parent(), &holder->transform());
    // Zero here and (5, 0, 2) in the world below show that the root takes its place from its
    // parent, with no offset of its own.
    EXPECT_EQ(model->transform().localPosition(), vp::Vec3(0));
    EXPECT_EQ(model->transform().position(), vp::Vec3(5, 0, 2));
    EXPECT_NE(vp::engine().findByPath("Stage/BeatEmUpAll/Stages/Stage0"), nullptr);
    // A number that is no root keeps the model as set; a missing pack places nothing.
    auto* other = vp::engine().createObject("Other")->addComponent<vorthane::InstantiateBundle>();
    EXPECT_EQ(other->Model.get(), nullptr);
    // Dropping the pack while the retriever lives on separates the two conditions: the request is
    // valid, but there is nothing to take the root from, so it returns null and logs the root's
    // name.
    vorthane::BundlesRetriever::Instance->AssetBundle.reset();
    EXPECT_EQ(vorthane::BundlesRetriever::Instance->GetAsset(1, vp::Vec3(0), vp::Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(vp::log::contains("GetAsset: the content pack holding Korvex is not loaded"));
    // resetServices() does not cover these flags, so they are put back here. Left at true, a later
    // test would take the pack as already delivered.
    vorthane::ConstantValues::AssetBundleLoaded = false;
    vorthane::BundlesRetriever::DownloadStarted = false;
    vp::sdk::setDataDir("");
    std::filesystem::remove_all(dir);
}

TEST_F(ServicesTest, AStoreThatCannotSaveIsToldOnScreenOnceWithTheReason) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("save_notice_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The mark that the notice was given is static, so it is cleared at the start and again at the
    // end to keep this test independent of the others.
    vorthane::SaveNotice::Shown = false;
    // The panel starts hidden but the notice's own object is active, so the notice gets its frames
    // and can open the panel when needed.
    auto makeNotice = [] {
        vp::SceneObject* panel = vp::engine().createObject("SaveNotifierPanel", nullptr, false);
        vp::SceneObject* message = vp::engine().createObject("Message", panel);
        auto* notice = vp::engine().createObject("SaveNotice")->addComponent<vorthane::SaveNotice>();
        notice->Panel = panel;
        notice->Message = message->addComponent<vp::Text>();
        return notice;
    };

    // A store that saves: no notice.
    ASSERT_TRUE(vp::prefs().open((dir / "good").string()));
    vorthane::SaveNotice* quiet = makeNotice();
    runSeconds(0.1);
    EXPECT_FALSE(quiet->Panel->activeSelf());

    // A data folder that cannot be made (it would sit under a plain file).
    std::ofstream(dir / "plainfile") << "x";
    // A folder cannot be created beneath a regular file, so this fails even for a user with full
    // rights, where removing write permission might not.
    EXPECT_FALSE(vp::prefs().open((dir / "plainfile" / "data").string()));
    // The notice created while the store was fine reacts here, so it keeps watching the store and
    // does not check once at its start.
    runSeconds(0.1);
    ASSERT_TRUE(quiet->Panel->activeSelf());
    EXPECT_EQ(quiet->Message->text,
              "Your progress cannot be saved: the game's data folder cannot be written. What you do now is kept "
              "while the game runs and saved as soon as it can be.");
    quiet->Panel->setActive(false);  // the player's OK
    // The store is still failing, so a fresh notice has the same cause to speak. It stays quiet
    // because the static mark is shared, which also keeps the panel the player closed from
    // reopening.
    vorthane::SaveNotice* second = makeNotice();
    runSeconds(0.1);
    EXPECT_FALSE(quiet->Panel->activeSelf()) << "told once a run";
    EXPECT_FALSE(second->Panel->activeSelf());

    // The store is closed before its folder is deleted, so nothing is left open on files that are
    // about to go.
    vp::prefs().close();
    vorthane::SaveNotice::Shown = false;
    std::filesystem::remove_all(dir);
}

}  // namespace
