// The timed reward: the schedule through a whole cycle and its pause, the looks and texts, the
// early claim by video, the notifications, and the wall clock crossing midnight, set backwards
// or far ahead of a stored time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "economy/time_based_reward.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/clock.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/notifications.h"
#include "platform/prefs/prefs.h"
#include "services/ads_manager_wrapper.h"
#include "story_test_support.h"

namespace {

using vorthane::AdsManagerWrapper;
using vorthane::TimeBasedReward;
using vorthane::story_test::StoryTest;

constexpr double kHour = 3600;

class TimeBasedRewardTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        ::setenv("TZ", "CET-1", 1);  // one hour east of UTC, no summer time
        ::tzset();
        vp::SceneObject* m = vp::engine().createObject("AdsManager");
        ads = m->addComponent<AdsManagerWrapper>();
        ads->NoRewardedNotifierPanel = vp::engine().createObject("NoRewardedNotifierPanel", nullptr, false);
        ads->initialize(true);
        seconds(2.5);
        ASSERT_TRUE(ads->InitSucceded);
        vp::wallClock().setFromIso("2026-03-15T10:00:00+01:00");  // frames move it on from here
    }
    void TearDown() override {
        ::unsetenv("TZ");
        ::tzset();
        vp::wallClock().useSystemClock();
        StoryTest::TearDown();
    }
    // The menu's reward object with its panel parts; its first frame runs.
    TimeBasedReward* open() {
        vp::SceneObject* o = vp::engine().createObject("TimeBasedReward");
        auto* r = o->addComponent<TimeBasedReward>();
        auto part = [&](const char* name, bool shown) { return vp::engine().createObject(name, o, shown); };
        r->RewardPanel = part("RewardPanel", false);
        r->TimerText = part("TimerText", true)->addComponent<vp::Text>();
        r->DescriptionText = part("DescriptionText", true)->addComponent<vp::Text>();
        r->CoinsText = part("CoinsText", true)->addComponent<vp::Text>();
        r->ClaimRewardButton = part("Claim", false);
        r->RewardImg = part("RewardImg", false);
        r->Stopwatch = part("Stopwatch", false);
        r->RewardVideoButton = part("Video", false);
        r->GiftButton = part("Gift", false);
        auto* source = part("Audio", true)->addComponent<vp::AudioSource>();
        source->playOnAwake = false;
        r->Audiosource = source;
        r->TadaSound = static_cast<vp::AudioClip*>(vp::resources().loadAsset(*vp::registry().find("AudioClip"), "success"));
        frames(1);
        return r;
    }
    static bool shown(const vp::Ref<vp::SceneObject>& o) { return o->activeSelf(); }
    static void later(double s) { vp::wallClock().advance(s); }
    static int cash() { return vp::prefs().getInt("Cash"); }
    static double due() {
        double t = 0;
        EXPECT_TRUE(TimeBasedReward::ParseTime(vp::prefs().getString("Next Reward Time"), t));
        return t;
    }
    static double now() { return vp::wallClock().utcSeconds(); }
    static std::vector<std::pair<std::string, double>> scheduled() {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& n : vp::sdk::notifications().scheduled()) out.emplace_back(n.title, n.minutes);
        return out;
    }
    // Leaves the menu and comes back: a new object reads the schedule.
    TimeBasedReward* reopen(TimeBasedReward* old) {
        vp::engine().destroy(old->object());
        frames(1);
        return open();
    }

    AdsManagerWrapper* ads = nullptr;
};

TEST_F(TimeBasedRewardTest, AFreshInstallationOpensTheReadyPanelAndTheFirstClaimWaitsTwoHours) {
    TimeBasedReward* r = open();
    EXPECT_TRUE(shown(r->RewardPanel));
    EXPECT_TRUE(shown(r->ClaimRewardButton));
    EXPECT_TRUE(shown(r->RewardImg));
    EXPECT_FALSE(shown(r->Stopwatch));
    EXPECT_FALSE(r->TimerOn);
    EXPECT_EQ(r->TimerText->text, "GET REWARD");
    EXPECT_EQ(r->DescriptionText->text, "YOUR REWARD OF 100 COINS IS READY!");
    EXPECT_EQ(vp::prefs().getString("Next Reward Time"), "2026-03-15T10:00:00+01:00");
    seconds(1);
    EXPECT_EQ(vp::sdk::adNetwork().visibleBanner(vp::sdk::AdFormat::RectBanner)->position(), vorthane::kBannerBottomLeft);

    r->BtnClaimReward();
    EXPECT_EQ(cash(), 100);
    EXPECT_EQ(r->CoinsText->text, "100");
    EXPECT_NEAR(due(), now() + 2 * kHour, 1.0);
    EXPECT_EQ(scheduled(), (std::vector<std::pair<std::string, double>>{{"HURRY UP!", 120}}));
    EXPECT_EQ(vp::sdk::notifications().scheduled()[0].channel, "6666");
    EXPECT_TRUE(r->TimerOn);
    EXPECT_FALSE(shown(r->ClaimRewardButton));
    EXPECT_TRUE(shown(r->Stopwatch));
    EXPECT_TRUE(shown(r->RewardVideoButton));
    frames(1);
    EXPECT_EQ(played("success"), 1);
    EXPECT_EQ(r->TimerText->text, "01:59:59");  // the due time is stored to the second
    EXPECT_EQ(r->DescriptionText->text, "YOUR REWARD OF 200 COINS WILL BE READY IN  01:59:59.");
}

TEST_F(TimeBasedRewardTest, AWholeCyclePaysEachEntryThenPausesAndStartsAgainAtTwoHours) {
    struct Step {
        int paid;
        double waitHours;
    };
    const Step steps[] = {{100, 2}, {200, 4}, {300, 8}, {500, 10}};
    TimeBasedReward* r = open();
    int total = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.paid);
        ASSERT_TRUE(shown(r->ClaimRewardButton));
        r->BtnClaimReward();
        total += s.paid;
        EXPECT_EQ(cash(), total);
        EXPECT_NEAR(due(), now() + s.waitHours * kHour, 1.0);
        later(s.waitHours * kHour + 1);
        r = reopen(r);
    }
    ASSERT_GE(scheduled().size(), 2u);
    EXPECT_EQ(scheduled()[scheduled().size() - 2], (std::pair<std::string, double>{"SURPRISE AWAITS!", 600}));
    // After the pause: the gift button, a new 2-hour wait, the panel closed.
    EXPECT_TRUE(shown(r->GiftButton));
    EXPECT_FALSE(shown(r->RewardPanel));
    EXPECT_EQ(vp::prefs().getInt("Can Check Reward"), 1);
    EXPECT_NEAR(due(), now() + 2 * kHour, 1.0);
    EXPECT_EQ(scheduled().back(), (std::pair<std::string, double>{"HURRY UP!", 120}));
    // The countdown runs out while the panel is up: the ready look without the exclamation mark.
    later(2 * kHour + 1);
    frames(1);
    EXPECT_FALSE(r->TimerOn);
    EXPECT_EQ(r->DescriptionText->text, "YOUR REWARD OF 200 COINS IS READY");
    EXPECT_TRUE(shown(r->ClaimRewardButton));
    r->BtnClaimReward();
    EXPECT_EQ(cash(), total + 200);
    EXPECT_NEAR(due(), now() + 4 * kHour, 1.0);
}

TEST_F(TimeBasedRewardTest, ClaimingEarlyByVideoPaysTheStepAndWaitsFromTheClaim) {
    TimeBasedReward* r = open();
    r->BtnClaimReward();
    later(2 * kHour);
    r = reopen(r);
    r->BtnClaimReward();  // claim 2
    later(kHour);         // three hours early
    r->BtnClaimRewardNow();
    ASSERT_EQ(vp::sdk::adNetwork().showing(), vp::sdk::AdFormat::Rewarded);
    EXPECT_EQ(cash(), 300);
    vp::sdk::adNetwork().finish();
    frames(1);
    EXPECT_EQ(cash(), 600);  // claim 3 pays entry 2
    EXPECT_NEAR(due(), now() + 8 * kHour, 1.0);
    frames(2);
    EXPECT_EQ(cash(), 600) << "paid once";
    // No video loaded: the notice, and nothing paid.
    vp::sdk::adNetwork().setFill(vp::sdk::AdFormat::Rewarded, false);
    seconds(2);
    r->BtnClaimRewardNow();
    vp::sdk::adNetwork().finish();
    frames(2);
    EXPECT_EQ(cash(), 600);
    EXPECT_TRUE(ads->NoRewardedNotifierPanel->activeSelf());
}

TEST_F(TimeBasedRewardTest, TheClockAcrossMidnightBackwardsAndAStoredTimeInTheFuture) {
    vp::wallClock().setFromIso("2026-03-15T23:30:00+01:00");
    TimeBasedReward* r = open();
    r->BtnClaimReward();
    EXPECT_EQ(vp::prefs().getString("Next Reward Time"), "2026-03-16T01:30:00+01:00");
    later(kHour);  // 00:30 the next day
    frames(1);
    EXPECT_EQ(r->TimerText->text, "00:59:59");  // times are stored to the second
    // Set back an hour: the wait is an hour longer.
    later(-kHour);
    frames(1);
    EXPECT_EQ(r->TimerText->text, "01:59:59");
    // A stored time further off than the step allows is brought back to the step.
    vp::prefs().setString("Next Reward Time", "2031-01-01T00:00:00+01:00");
    r = reopen(r);
    EXPECT_NEAR(due(), now() + 2 * kHour, 1.0);
    EXPECT_EQ(r->TimerText->text, "01:59:59");
    // A stored text that is no date: the reward is due.
    vp::prefs().setString("Next Reward Time", "soon");
    r = reopen(r);
    EXPECT_TRUE(shown(r->ClaimRewardButton));
    EXPECT_TRUE(vp::log::contains("is no date; the reward is due now"));
}

TEST(TimeBasedRewardFormatTest, SpansShowHoursMinutesSecondsWithoutDays) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (Case c : {Case{0, "00:00:00"}, Case{59.9, "00:00:59"}, Case{2 * 3600, "02:00:00"},
                   Case{25 * 3600, "01:00:00"}, Case{-5, "00:00:00"}, Case{8 * 3600 - 1, "07:59:59"}})
        EXPECT_EQ(TimeBasedReward::GetFormattedTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
