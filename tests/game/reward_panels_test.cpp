// The reward offer panels on the services canvas and the story time-up panel: the cash offer's
// decline timing and payments, the count-down panel that starts a video, the second chance and
// the pause component.
#include <gtest/gtest.h>

#include "economy/rewarded_inter_panel.h"
#include "economy/rewarded_panel_enabling.h"
#include "economy/rewarded_video_enable.h"
#include "economy/unlock_character_panel.h"
#include "platform/animation/animator.h"
#include "platform/controller/melee_manager.h"
#include "platform/controller/melee_weapon.h"
#include "platform/controller/movement_joystick.h"
#include "platform/controller/third_person_player.h"
#include "platform/physics/character_controller.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/text.h"
#include "services/ads_manager_wrapper.h"
#include "services/rewarded_interstitial.h"
#include "story/doors/door_handler.h"
#include "story_test_support.h"

namespace vorthane {
namespace {

using story_test::StoryTest;
using vp::sdk::AdFormat;

// The story fixture level with the game's Services object, its ads ready and loaded.
class RewardPanelsTest : public StoryTest {
protected:
    void SetUp() override {
        // The base fixture comes first because the Services object is placed into the engine it
        // prepares.
        StoryTest::SetUp();
        vp::SceneObject* original = vp::resources().loadTemplate("Services");
        ASSERT_NE(original, nullptr);
        // Instance is read straight after this call with no frame between, so the manager has to
        // register itself while the template is being instantiated.
        vp::engine().instantiate(*original);
        ads = AdsManagerWrapper::Instance.get();
        ASSERT_NE(ads, nullptr);
        ASSERT_TRUE(ads->RewardPanel && ads->UnlockPanel) << "the template wires both panels";
        offer = ads->RewardPanel.get();
        countdown = ads->UnlockPanel.get();
    }
    // Starts the ad service and runs 2.5 seconds of frames, enough for its answer, the spaced
    // start-up loads and their latency. It returns void because the ASSERT macros need that.
    void makeReady() {
        ads->initialize(true);
        seconds(2.5);
        ASSERT_TRUE(ads->InitSucceded);
        ASSERT_TRUE(ads->_rewardInter->isLoaded());
    }
    vp::sdk::AdNetwork& network() { return vp::sdk::adNetwork(); }
    bool declineShown() const { return offer->NoThanks->activeSelf(); }
    // An unset text gives a readable marker, so a wiring mistake shows up as a failed comparison
    // and not as a crash.
    std::string msg(vp::Ref<vp::Text>& t) const { return t ? t->text : "<no text>"; }

    AdsManagerWrapper* ads = nullptr;
    RewardedInterPanel* offer = nullptr;
    UnlockCharacterPanel* countdown = nullptr;
};

// Each wait is checked from both sides. The first opening is tested at 3.9 and 4.1 seconds around
// the limit of four, the second at 4.9 and 5.1 around the limit of five.
TEST_F(RewardPanelsTest, TheCashOfferDeclinesAfterFourSecondsFirstAndFiveAfterwards) {
    openLevel(3);
    makeReady();
    ads->ShowRewardedInterStitialHandler();
    ASSERT_TRUE(offer->object()->activeSelf());
    EXPECT_EQ(msg(offer->msg), "GET 200 CASH NOW");
    EXPECT_FALSE(declineShown());
    seconds(3.9);
    EXPECT_FALSE(declineShown());
    seconds(0.2);
    EXPECT_TRUE(declineShown());
    EXPECT_EQ(offer->i, 5);

    offer->Nothanks();
    EXPECT_FALSE(offer->object()->activeSelf());
    EXPECT_EQ(network().showing(), AdFormat::Interstitial) << "declining shows an interstitial";
    // The interstitial has to be closed before the offer is opened again, since it is a
    // full-screen ad that pauses the game.
    network().close();
    seconds(2);

    ads->ShowRewardedInterStitialHandler();
    ASSERT_TRUE(offer->object()->activeSelf());
    EXPECT_FALSE(declineShown());
    seconds(4.9);
    EXPECT_FALSE(declineShown());
    seconds(0.2);
    EXPECT_TRUE(declineShown());
}

TEST_F(RewardPanelsTest, WatchingTheOffersVideoTwicePays200EachTimeAndRefreshesTheEndPanelsCash) {
    // Level 9 ends on the story-complete panel, whose own cash text follows the saved total.
    for (const auto& [level, cashText] : std::vector<std::pair<int, const char*>>{
             {3, "Canvas/LevelComplete/Cash"}, {9, "Canvas/StoryComplete/Cash"}}) {
        SCOPED_TRACE(level);
        fresh();  // also builds a new Services object
        openLevel(level);
        // This payment is the base of the sums below: 200 from the level, then 400 after the first
        // video and 600 after the second.
        gm->checkTask();  // completed: 200
        makeReady();
        seconds(4.1);     // the end panel is up
        ads->ShowRewardedInterStitialHandler();
        for (int watch = 1; watch <= 2; ++watch) {
            SCOPED_TRACE(watch);
            seconds(1.5);  // a rewarded ad is loaded again
            offer->ThousandCoins();
            ASSERT_EQ(network().showing(), AdFormat::Rewarded);
            ASSERT_TRUE(network().finish());
            // The network's report does not pay by itself. The reward is handed over in the game's
            // next frame, so the cash is read after one.
            frames(1);
            EXPECT_EQ(vp::prefs().getInt("Cash"), 200 + 200 * watch);
            EXPECT_EQ(find(cashText)->getComponent<vp::Text>()->text, std::to_string(200 + 200 * watch));
            EXPECT_TRUE(offer->object()->activeSelf()) << "the offer stays open until declined";
        }
    }
}

TEST_F(RewardPanelsTest, TheOfferOutsideTheStoryPaysWithoutALevelManager) {
    vp::prefs().setInt("Mode", 2);
    // The reward is called directly with no ad shown, so this covers the payment alone: the cash
    // goes from nothing to 200 in a mode that has no level manager.
    offer->Reward();
    EXPECT_EQ(vp::prefs().getInt("Cash"), 200);
    EXPECT_EQ(offer->i, 5);
    EXPECT_TRUE(vp::log::contains("no fightFirebaseEvents")) << "without fight screens the arcade refresh is skipped with a log line";
}

// The steps add up around a count of five seconds: 1.05 shows "4 sec", 4.85 shows "1 sec", and
// 5.25 is past the end, where the panel closes and the video starts in its place.
TEST_F(RewardPanelsTest, TheCountDownPanelStartsTheVideoByItselfAndPassesTheRewardOn) {
    makeReady();
    int paid = 0;
    ads->ShowRewardedHandler([&] { ++paid; });
    ASSERT_TRUE(countdown->object()->activeSelf());
    EXPECT_EQ(msg(countdown->msg), "Ads Starting in 5 sec");
    seconds(1.05);
    EXPECT_EQ(msg(countdown->msg), "Ads Starting in 4 sec");
    // Setting the scale to zero in the middle of the count proves that it goes on while the game
    // is stopped. A count in game time would stay at 4.
    vp::engine().setTimeScale(0);  // the count runs in real time
    seconds(3.8);
    EXPECT_TRUE(countdown->object()->activeSelf());
    EXPECT_EQ(msg(countdown->msg), "Ads Starting in 1 sec");
    seconds(0.4);
    EXPECT_FALSE(countdown->object()->activeSelf());
    EXPECT_EQ(countdown->i, 5);
    ASSERT_EQ(network().showing(), AdFormat::Rewarded);
    network().finish();
    frames(1);
    EXPECT_EQ(paid, 1);
}

TEST_F(RewardPanelsTest, TheCountDownPanelDeclinedStartsNoVideo) {
    makeReady();
    ads->ShowRewardedHandler([] {});
    seconds(2);
    // Declining at 2 seconds has to cancel the count. The 5 seconds that follow reach 7 in all,
    // past the moment when the video would have started.
    countdown->Nothanks();
    EXPECT_EQ(countdown->i, 5);
    seconds(5);
    EXPECT_FALSE(network().showing());
    EXPECT_FALSE(countdown->object()->activeSelf());
}

TEST_F(RewardPanelsTest, WithoutARewardedInterstitialTheCountDownPanelStaysShut) {
    // Fill is switched off before the service starts, so the start-up load already fails.
    // makeReady() cannot be used here, as it asserts that this very ad is loaded.
    network().setFill(AdFormat::RewardedInterstitial, false);
    ads->initialize(true);
    seconds(2.5);
    ads->ShowRewardedHandler([] {});
    EXPECT_FALSE(countdown->object()->activeSelf());
}

// One row holds the state before the second chance and what must follow. revived stands for three
// results at once: full health, unlocked doors and a silent alarm.
struct SecondChanceCase {
    float timeLeft;
    float health;
    float timeAfter;
    bool revived;
};

// Time and health are restored independently. In the row with 0 seconds and 60 health, the timer
// becomes 500 while health stays 60, the doors stay locked and the alarm goes on. In the row with
// neither left, both are restored.
TEST_F(RewardPanelsTest, TheSecondChanceRestoresOnlyWhatRanOut) {
    const std::vector<SecondChanceCase> cases = {
        {30, 0, 30, true},    // time left, no health: health only
        {0, 60, 500, false},  // no time, health left: time only
        {0, 0, 500, true},
    };
    for (const SecondChanceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.timeLeft << " health " << c.health);
        fresh();
        openLevel(2);
        vp::SceneObject* player = find("Player");
        player->addComponent<vp::CharacterController>();
        auto* prisoner = player->addComponent<vp::ThirdPersonPlayer>();
        prisoner->maxHealth = 300;  // as the Prisoner template has it: the second chance fills it
        // The new components get their first frame before the test sets the health, so their start
        // hooks cannot overwrite it.
        frames(1);
        prisoner->setHealth(c.health);
        gm->gamePlayTimer = c.timeLeft;
        // Doors and alarm are put into the state that reviving undoes. Without this the door check
        // would pass on doors that were never locked.
        gm->lockAllDoors();
        ui->activatingAlarmImageEffect(true);
        // The panel picks its picture from the timer as it opens, so the timer is set earlier.
        // When both have run out, the time picture wins over the health one.
        ui->activatingPanels(6);
        EXPECT_EQ(find("Canvas/TimeUp/ImgTime")->activeSelf(), c.timeLeft <= 0);
        EXPECT_EQ(find("Canvas/TimeUp/ImgHealth")->activeSelf(), c.timeLeft > 0);
        // The game is stopped by hand so that the return to a scale of 1 can be put down to
        // GiveReward.
        vp::engine().setTimeScale(0);

        RewardedVideoEnable::GiveReward();
        EXPECT_EQ(vp::engine().time().timeScale, 1);
        EXPECT_TRUE(PluginsInitialization::isRewarded);
        EXPECT_FALSE(ui->panels[6]->activeSelf());
        EXPECT_TRUE(ui->panels[0]->activeSelf());
        EXPECT_EQ(gm->gamePlayTimer, c.timeAfter);
        // The countdown is scheduled again only where the time had run out. With 30 seconds left
        // the reward leaves the timer and its schedule alone.
        EXPECT_EQ(gm->isInvoking("checkTimer"), c.timeLeft <= 0);
        EXPECT_EQ(prisoner->isDead(), false);
        EXPECT_EQ(prisoner->health(), c.revived ? 300 : c.health);
        const bool unlocked = !find("LevelRoot/L2/DoorB")->getComponent<DoorHandler>()->islocked;
        EXPECT_EQ(unlocked, c.revived) << "reviving opens the doors";
        EXPECT_EQ(find("Canvas/Hud/Alarm")->activeSelf(), !c.revived) << "and silences the alarm";
    }
}

TEST_F(RewardPanelsTest, TheHudsVideoButtonPaysTheSecondChance) {
    openLevel(3);
    makeReady();
    // The timer is emptied after makeReady(), whose 2.5 seconds of frames could otherwise change
    // it before the button is pressed.
    gm->gamePlayTimer = 0;
    // This route goes straight to the rewarded ad, without the count-down panel in between.
    ui->btnEvents("RewardedVideo");
    ASSERT_EQ(network().showing(), AdFormat::Rewarded);
    network().finish();
    frames(1);
    EXPECT_EQ(gm->gamePlayTimer, 499) << "500 s, and the countdown's first tick at once";
}

TEST_F(RewardPanelsTest, APanelWithThePauseComponentStopsTheGameWhileOpen) {
    // The panel is created inactive so that adding the component does not stop the game yet.
    // Showing it sets the scale to 0 and hiding it sets 1.
    vp::SceneObject* panel = vp::engine().createObject("Panel", nullptr, false);
    panel->addComponent<RewardedPanelEnabling>();
    panel->setActive(true);
    EXPECT_EQ(vp::engine().time().timeScale, 0);
    panel->setActive(false);
    EXPECT_EQ(vp::engine().time().timeScale, 1);
}

}  // namespace
}  // namespace vorthane
