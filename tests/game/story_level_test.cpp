// The story level manager and HUD on a small fixture level: countdown, completion and its
// rewards, end panels, pause and objective flow, per-level HUD pieces, night vision, doors and
// the scene moves of the HUD's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/render/image_filter.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/sdk/ad_network.h"
#include "services/ads_manager_wrapper.h"
#include "shell/events_handler.h"
#include "story/doors/door_handler.h"
#include "story/level/combo_gauge_refill.h"
#include "story/security/laser_beam.h"
#include "story_test_support.h"

namespace vorthane {
namespace {

using story_test::StoryTest;

// Gives the label's text, or "<missing path>" when the object or its Text component is absent, so
// a failed comparison names the path instead of crashing on null.
std::string text(const char* path) {
    vp::SceneObject* o = vp::engine().findByPath(path);
    vp::Text* t = o ? o->getComponent<vp::Text>() : nullptr;
    return t ? t->text : "<missing " + std::string(path) + ">";
}

// Adds nothing to StoryTest. Tests that loop over cases call fresh() at the top of each round,
// because preferences, sound counts and scene state would otherwise carry over.
class StoryLevelTest : public StoryTest {};

TEST_F(StoryLevelTest, LevelStartShowsItsContentPlacesThePlayerAndFillsTheObjective) {
    // Stored before the level opens, since its start reads Exp for the HUD and must remove Weapon.
    vp::prefs().setInt("Exp", 75);
    vp::prefs().setInt("Weapon", 3);
    openLevel(3);
    // Relies on the children of LevelRoot standing in level order: of the ten, only number 3 may
    // be active.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(find("LevelRoot")->transform().children()[i]->object()->activeSelf(), i == 3) << i;
    const vp::Vec3 p = find("Player")->transform().position();
    EXPECT_NEAR(p.x, 30, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(find("Player")->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(text("Canvas/Hud/Objective"), "Objective 3");
    EXPECT_EQ(text("Canvas/Hud/Exp"), "75");
    // The fixture gives level 3 five seconds; the countdown tests below build on that number.
    EXPECT_EQ(gm->gamePlayTimer, 5);
    // Panel numbers as these tests use them: 0 HUD, 1 pause, 2 level complete, 3 failed, 4 story
    // complete, 5 objective, 6 time up. The HUD stays on beneath the others.
    EXPECT_TRUE(panelShown(5));
    EXPECT_TRUE(panelShown(0));
    EXPECT_FALSE(panelShown(1));
    EXPECT_TRUE(find("Canvas/Hud/PauseButton")->activeSelf());
    EXPECT_FALSE(vp::prefs().hasKey("Weapon"));
    EXPECT_FALSE(gm->isInvoking("checkTimer")) << "the countdown waits for the objective's OK";
    EXPECT_EQ(gm->nightVisionFX.get(), find("Main Camera")->getComponent<vp::ImageFilter>());
}

TEST_F(StoryLevelTest, AddedTimeRestartsARunOutCountdownAndNonsenseIsRefused) {
    openLevel(3);
    ui->btnEvents("ObjectiveOk");
    // The first tick comes at once and the sixth, at 5 s, raises the time-up panel, so 6.5 s is
    // well past the end.
    seconds(6.5);
    ASSERT_TRUE(panelShown(6));
    ASSERT_FALSE(gm->countdownRunning());
    // NaN needs its own case because every ordered comparison with it is false, and infinity
    // because it would never count down. The state is checked after each value, so one bad value
    // cannot hide behind the next.
    for (const float nonsense : {-5.0f, NAN, INFINITY}) {
        gm->addCountdownTime(nonsense);
        EXPECT_EQ(gm->gamePlayTimer, 0) << nonsense;
        EXPECT_FALSE(gm->countdownRunning()) << nonsense;
    }
    gm->addCountdownTime(30);
    EXPECT_TRUE(gm->countdownRunning());
    frames(1);
    EXPECT_EQ(gm->gamePlayTimer, 29) << "the first tick comes at once";
    // 29 + 10 = 39, and the next frame already shows 38: adding time restarts the countdown with
    // an immediate tick. The count of 1 below shows that the old countdown was replaced and not
    // doubled.
    gm->addCountdownTime(10);
    frames(1);
    EXPECT_EQ(gm->gamePlayTimer, 38) << "time adds to what is left, and one countdown runs";
    EXPECT_EQ(gm->invokeCount("checkTimer"), 1);
}

TEST_F(StoryLevelTest, DarkLevelsDimTheSharedMaterials) {
    openLevel(4);
    // The first entry stands for the whole list. The pointer is kept across setDarkMode, so the
    // later checks prove that the values are written into this very material and not into a copy.
    vp::Material* mat = gm->mats.at(0).get();
    ASSERT_NE(mat, nullptr);
    EXPECT_FLOAT_EQ(mat->getFloat("_LightStrength"), 0.25f);
    EXPECT_FLOAT_EQ(mat->getFloat("_Emission"), 0.1f);
    gm->setDarkMode(false);
    EXPECT_FLOAT_EQ(mat->getFloat("_LightStrength"), 1.0f);
    EXPECT_FLOAT_EQ(mat->getFloat("_Emission"), 0.45f);
}

TEST_F(StoryLevelTest, CountdownShowsEachSecondDownToZeroThenTheTimeUpPanel) {
    openLevel(3);
    ui->btnEvents("ObjectiveOk");
    std::vector<std::string> shown;
    // One frame runs the tick, and the rest of the second follows. Each round thus lasts exactly
    // one second and the next tick falls on the first frame of the next round.
    for (int tick = 0; tick < 5; ++tick) {
        frames(1);
        shown.push_back(text("Canvas/Hud/Timer"));
        // Holds in the last round too: 00:00 stays on show for a full second before the panel
        // comes.
        EXPECT_FALSE(panelShown(6));
        seconds(1.0 - story_test::kDt);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:04", "00:03", "00:02", "00:01", "00:00"}));
    frames(1);
    EXPECT_TRUE(panelShown(6));
    EXPECT_TRUE(panelShown(0));
    // The tick that finds no time left must not take the timer below zero.
    EXPECT_EQ(gm->gamePlayTimer, 0);
    EXPECT_FALSE(gm->isInvoking("checkTimer"));
    EXPECT_TRUE(find("Canvas/TimeUp/ImgTime")->activeSelf()) << "the second chance offers time";
    EXPECT_FALSE(find("Canvas/TimeUp/ImgHealth")->activeSelf());
}

TEST_F(StoryLevelTest, ConvertFloatToTimer) {
    openLevel(3);
    // 500 s is 8 * 60 + 20. Minutes do not roll over into hours, so 6000 s needs three digits, and
    // negative or NaN input reads as zero.
    const std::vector<std::pair<float, std::string>> cases = {
        {500, "08:20"}, {59, "00:59"}, {0, "00:00"}, {60, "01:00"}, {6000, "100:00"},
        {-3, "00:00"},  {std::nanf(""), "00:00"}};
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(ui->convertFloatToTimer(seconds), expected) << seconds;
}

// One row of the completion rule: taskTrigger must equal isTrigger, and kills must be at least
// killsNeeded.
struct CompletionCase {
    bool isTrigger;
    bool taskTrigger;
    int killsNeeded;
    int kills;
    bool completes;
};

TEST_F(StoryLevelTest, CompletionNeedsTheTaskFlagTheLevelAsksForAndEnoughKills) {
    // The row {false, true} matters: a raised flag blocks a level that does not ask for it. The
    // last row has more kills than needed, so the comparison is not for equality.
    const std::vector<CompletionCase> cases = {
        {false, false, 0, 0, true},  {true, true, 0, 0, true},    {true, false, 0, 0, false},
        {false, true, 0, 0, false},  {false, false, 2, 1, false}, {false, false, 2, 2, true},
        {true, true, 3, 5, true},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "isTrigger " << c.isTrigger << " taskTrigger " << c.taskTrigger
                                        << " kills " << c.kills << "/" << c.killsNeeded);
        fresh();
        openLevel(3);
        // Changed after the level has opened, which works because checkTask reads the level's data
        // when it is called.
        gm->levels[3].isTrigger = c.isTrigger;
        gm->levels[3].totalEnemyKill = c.killsNeeded;
        gm->taskTrigger = c.taskTrigger;
        for (int k = 0; k < c.kills; ++k) gm->KillEnemyCountInc();
        gm->checkTask();
        EXPECT_EQ(vp::prefs().getInt("Cash"), c.completes ? 200 : 0);
        // Completion hides the level's content at once, before the end panel; level 1 is the
        // exception tested further down.
        EXPECT_EQ(find("LevelRoot/L3")->activeSelf(), !c.completes);
        seconds(4.1);
        EXPECT_EQ(panelShown(2), c.completes);
    }
}

TEST_F(StoryLevelTest, KillsAloneNeverCompleteALevel) {
    openLevel(3);
    // The kill count is met, but nothing calls checkTask. The objective was never confirmed
    // either, so no countdown can interfere in the 5 s, which outlast the 4 s an end panel would
    // take.
    gm->levels[3].totalEnemyKill = 1;
    gm->KillEnemyCountInc();
    seconds(5);
    EXPECT_FALSE(panelShown(2));
    EXPECT_EQ(vp::prefs().getInt("Cash"), 0);
}

// storedLevels is the "Levels" preference before play and level is the one played. The next level
// opens only when the two are equal and a next one exists.
struct RewardCase {
    int storedLevels;
    int level;
    int levelsAfter;
    int endPanel;
};

TEST_F(StoryLevelTest, CompletionPaysCashAndExperienceAndUnlocksOnlyFromTheHighestLevel) {
    const std::vector<RewardCase> cases = {
        {3, 3, 4, 2},  // the highest unlocked level opens the next
        {5, 3, 5, 2},  // an older level unlocks nothing
        {9, 9, 9, 4},  // the last level: no level 10, the story-complete panel
        {8, 8, 9, 2},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Levels " << c.storedLevels << " level " << c.level);
        fresh();
        vp::prefs().setInt("Levels", c.storedLevels);
        vp::prefs().setInt("Cash", 50);
        vp::prefs().setInt("Exp", 7);
        openLevel(c.level);
        gm->checkTask();
        // Experience grows with the level, for example 7 + 10 * 4 = 47 on level 3 and 107 on level
        // 9, while the cash reward is 200 throughout.
        const int exp = 7 + 10 * (c.level + 1);
        EXPECT_EQ(vp::prefs().getInt("Levels"), c.levelsAfter);
        EXPECT_EQ(vp::prefs().getInt("Cash"), 250);
        EXPECT_EQ(vp::prefs().getInt("Exp"), exp);
        // Checked before any time passes: the labels are filled at completion, while their panel
        // is still hidden.
        EXPECT_EQ(text("Canvas/LevelComplete/Cash"), "250");
        EXPECT_EQ(text("Canvas/LevelComplete/Exp"), std::to_string(exp));
        EXPECT_EQ(played("success"), 1);
        EXPECT_FALSE(gm->isInvoking("checkTimer"));
        seconds(3.9);
        EXPECT_FALSE(panelShown(c.endPanel)) << "the end panel waits 4 s";
        seconds(0.2);
        EXPECT_TRUE(panelShown(c.endPanel));
        EXPECT_TRUE(panelShown(0));
        // The two end panels exclude each other: the last level shows only the story-complete one.
        EXPECT_FALSE(panelShown(c.endPanel == 2 ? 4 : 2));
        if (c.endPanel == 4) {
            EXPECT_EQ(text("Canvas/StoryComplete/Cash"), "250");
            EXPECT_EQ(text("Canvas/StoryComplete/Exp"), std::to_string(exp));
        }
    }
}

TEST_F(StoryLevelTest, LevelOneKeepsItsContentOnCompletion) {
    openLevel(1);
    // On other levels this call hides the content, as the completion table above shows for level
    // 3.
    gm->checkTask();
    EXPECT_TRUE(find("LevelRoot/L1")->activeSelf());
}

TEST_F(StoryLevelTest, ASecondCompletionTriggerPaysNothing) {
    openLevel(1);  // level 1's content, and so its triggers, stay after completion
    gm->checkTask();
    gm->checkTask();
    EXPECT_EQ(vp::prefs().getInt("Cash"), 200);
    // Stored level 0 is not the level played, 1, so even the first completion unlocks nothing.
    EXPECT_EQ(vp::prefs().getInt("Levels"), 0);
}

TEST_F(StoryLevelTest, AnEndedLevelStaysEndedThroughALaterEndAndAPausedResume) {
    // A level ends once: neither a second end of the other kind nor the countdown that Resume
    // restarts may bring another panel over the end panel.
    for (const bool completeFirst : {true, false}) {
        SCOPED_TRACE(completeFirst ? "completed, then failed" : "failed, then completed");
        fresh();
        openLevel(3);
        ui->btnEvents("ObjectiveOk");
        // Short enough that a countdown wrongly restarted by Resume would run out, and raise panel
        // 6, within the 6 s wait below.
        gm->gamePlayTimer = 2;
        if (completeFirst) gm->checkTask();
        else gm->levelFail();
        // Pause drops the level manager's pending calls, yet the end panel must still arrive after
        // Resume.
        ui->btnEvents("Pause");
        ui->btnEvents("Resume");
        if (completeFirst) gm->levelFail();
        else gm->checkTask();
        // Covers both the 4 s before an end panel and the 2 s left on the timer.
        seconds(6);
        const int endPanel = completeFirst ? 2 : 3;
        EXPECT_TRUE(panelShown(endPanel));
        EXPECT_FALSE(panelShown(completeFirst ? 3 : 2));
        EXPECT_FALSE(panelShown(6)) << "no time-up panel after the end";
        EXPECT_FALSE(gm->isInvoking("checkTimer"));
        // Sound and cash show that the second end had no effect at all, not just that its panel
        // stayed hidden.
        EXPECT_EQ(played("fail"), completeFirst ? 0 : 1);
        EXPECT_EQ(played("success"), completeFirst ? 1 : 0);
        EXPECT_EQ(vp::prefs().getInt("Cash"), completeFirst ? 200 : 0);
    }
}

TEST_F(StoryLevelTest, TheCashOfferComesOneSecondAfterCompletionAndTheRectangleBannerAtTheLeftWithThePanel) {
    openLevel(3);
    vp::SceneObject* services = vp::resources().loadTemplate("Services");
    ASSERT_NE(services, nullptr);
    vp::engine().instantiate(*services);
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
    ASSERT_NE(ads, nullptr);
    // Start-up finishes before the objective is confirmed, so these 2.5 s use up none of the
    // level's 5 s.
    ads->initialize(true);
    seconds(2.5);
    ASSERT_TRUE(ads->InitSucceded);
    vp::SceneObject* offer = find("Services/ServicesCanvas/RewardPanel");
    ASSERT_NE(offer, nullptr);
    // Taken as a baseline, so loads made before completion do not count in the checks below.
    const int rectLoads = vp::sdk::adNetwork().loadCount(vp::sdk::AdFormat::RectBanner);

    ui->btnEvents("ObjectiveOk");
    gm->checkTask();
    // Frames are counted from here in steps of 0.02 s: 49 make 0.98 s, 51 make 1.02 s, 199 make
    // 3.98 s and 201 make 4.02 s. Each delay is thus pinned to within two frames.
    frames(49);  // 0.98 s
    EXPECT_FALSE(offer->activeSelf());
    frames(2);
    EXPECT_TRUE(offer->activeSelf()) << "the offer 1 s after completion";
    frames(148);  // 3.98 s
    EXPECT_EQ(vp::sdk::adNetwork().loadCount(vp::sdk::AdFormat::RectBanner), rectLoads);
    EXPECT_FALSE(panelShown(2));
    frames(2);
    EXPECT_TRUE(panelShown(2));
    EXPECT_EQ(vp::sdk::adNetwork().loadCount(vp::sdk::AdFormat::RectBanner), rectLoads + 1);
    // The load was only requested with the panel; the banner can be seen once the network's
    // latency has passed.
    seconds(vp::sdk::adNetwork().latency() + 0.1);
    auto rect = vp::sdk::adNetwork().visibleBanner(vp::sdk::AdFormat::RectBanner);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->position(), kBannerBottomLeft);
    EXPECT_EQ(rect->size(), kMediumRectangle);
}

TEST_F(StoryLevelTest, FailureShowsTheFailedPanelOverTheHudAndHidesTheObjective) {
    openLevel(3);
    ui->btnEvents("ObjectiveOk");
    // The objective is put back on screen so that the failure has something to hide.
    ui->activatingPanels(5);
    gm->levelFail();
    // The button goes at once, not with the panel four seconds later.
    EXPECT_FALSE(find("Canvas/Hud/PauseButton")->activeSelf());
    EXPECT_FALSE(gm->isInvoking("checkTimer"));
    EXPECT_EQ(played("fail"), 1);
    seconds(4.1);
    EXPECT_TRUE(panelShown(3));
    EXPECT_TRUE(panelShown(0));
    EXPECT_FALSE(panelShown(5));
}

TEST_F(StoryLevelTest, PauseCancelsEveryPendingCallOfTheLevelManagerAndResumeRestartsTheCountdown) {
    openLevel(3);
    ui->btnEvents("ObjectiveOk");
    // Set by hand from the Cues object, so that the go-back clip has a source to play on.
    gm->audiosource = find("Cues")->getComponent<vp::AudioSource>();
    gm->enableNightVision(true);
    // Called directly and not through checkTask. That schedules the completion's calls without
    // ending the level, which is why Resume restarts the countdown here but does not after a real
    // end.
    gm->levelComplete();
    ASSERT_TRUE(gm->isInvoking("GoBackSoundFunc"));
    ASSERT_TRUE(gm->isInvoking("activeRewardedInterstitial"));
    ui->btnEvents("Pause");
    // Without a name, isInvoking asks about any pending call.
    EXPECT_FALSE(gm->isInvoking());
    EXPECT_EQ(vp::engine().time().timeScale, 0);
    EXPECT_TRUE(panelShown(1));
    EXPECT_TRUE(panelShown(0));
    ui->btnEvents("Resume");
    EXPECT_EQ(vp::engine().time().timeScale, 1);
    EXPECT_TRUE(gm->isInvoking("checkTimer"));
    EXPECT_FALSE(gm->isInvoking("GoBackSoundFunc"));
    // The clip normally follows about 2 s after night vision goes on, so 3 s would expose it,
    // while the 5 s countdown is not yet over.
    seconds(3);
    EXPECT_EQ(played("beep"), 0) << "the go-back clip was cancelled";
    EXPECT_TRUE(panelShown(0));
    EXPECT_FALSE(panelShown(1));
}

TEST_F(StoryLevelTest, ReopenedObjectiveStopsTheCountdownAndItsOkRestartsItWithoutATransition) {
    openLevel(3);
    // Raised from 5 so that the countdown cannot run out during the waits below.
    gm->gamePlayTimer = 100;
    ui->btnEvents("ObjectiveOk");
    EXPECT_TRUE(find("FaderCover")->activeSelf()) << "the first OK runs the transition";
    seconds(4);
    EXPECT_FALSE(find("FaderCover")->activeSelf());
    // Read from the timer and not computed, so the test does not depend on how many ticks fell in
    // the transition.
    const float left = gm->gamePlayTimer;
    ui->btnEvents("ObjectiveShow");
    EXPECT_TRUE(ui->Help);
    EXPECT_TRUE(panelShown(5));
    EXPECT_TRUE(panelShown(0));
    EXPECT_FALSE(gm->isInvoking("checkTimer"));
    seconds(2);
    EXPECT_EQ(gm->gamePlayTimer, left);
    ui->btnEvents("ObjectiveOk");
    EXPECT_FALSE(find("FaderCover")->activeSelf()) << "no second transition";
    EXPECT_FALSE(panelShown(5));
    // Confirming starts a new countdown whose first tick is immediate, hence exactly one second
    // less.
    frames(1);
    EXPECT_EQ(gm->gamePlayTimer, left - 1);
    EXPECT_EQ(gm->invokeCount("checkTimer"), 1);
}

TEST_F(StoryLevelTest, MinimapAndSpecialPowerButtonOnlyAfterTheFirstLevel) {
    for (int level : {0, 1, 6}) {
        SCOPED_TRACE(level);
        fresh();
        openLevel(level);
        EXPECT_EQ(find("SpecialButton")->activeSelf(), level != 0);
        // Forced on, so that on level 0 the objective's OK has to switch it off and on the others
        // has to leave it alone.
        find("Minimap")->setActive(true);
        ui->btnEvents("ObjectiveOk");
        EXPECT_EQ(find("Minimap")->activeSelf(), level != 0);
    }
}

TEST_F(StoryLevelTest, TestModeForcesItsLevelAndStoresIt) {
    vp::prefs().setInt("Levels", 1);
    openLevel(2);
    gm->TestMode = true;
    gm->TestLevelNum = 6;
    // The test fields were set after level 2 had started. Switching the component off and on runs
    // its enable step again, and that picks them up.
    gm->setEnabled(false);
    gm->setEnabled(true);
    EXPECT_EQ(vp::prefs().getInt("Levels"), 6);
    EXPECT_EQ(gm->dummyLevelNum, 6);
    EXPECT_TRUE(find("LevelRoot/L6")->activeSelf());
    EXPECT_FALSE(find("LevelRoot/L2")->activeSelf());
    EXPECT_EQ(text("Canvas/Hud/Objective"), "Objective 6");
}

TEST_F(StoryLevelTest, AnUnknownButtonOnlyClicks) {
    openLevel(3);
    ui->btnEvents("ObjectiveOk");
    frames(2);
    // Confirming the objective may click as well, so the count is compared with this baseline.
    const int clicks = played("click");
    std::vector<bool> before;
    // The whole set of panels is compared before and after, so a change in any of them fails the
    // test.
    for (const auto& p : ui->panels) before.push_back(p->activeSelf());
    ui->btnEvents("Jump");
    EXPECT_EQ(played("click"), clicks + 1);
    std::vector<bool> after;
    for (const auto& p : ui->panels) after.push_back(p->activeSelf());
    EXPECT_EQ(after, before);
    EXPECT_EQ(vp::engine().time().timeScale, 1);
    EXPECT_EQ(gm->invokeCount("checkTimer"), 1);
    EXPECT_EQ(vp::scenes().activeIndex(), 5);
}

TEST_F(StoryLevelTest, RestartGoesToLevelSelectionAndHomeToTheMainMenu) {
    for (const auto& [button, scene] : std::vector<std::pair<std::string, int>>{{"Restart", 4}, {"Home", 2}}) {
        SCOPED_TRACE(button);
        fresh();
        openLevel(3);
        // Pausing sets the time scale to 0. Both buttons must set it back to 1, or the next scene
        // would open frozen.
        ui->btnEvents("Pause");
        ui->btnEvents(button);
        EXPECT_EQ(vp::engine().time().timeScale, 1);
        // The scene change takes effect during the next frame, not inside the button call.
        frames(1);
        EXPECT_EQ(vp::scenes().activeIndex(), scene);
    }
}

TEST_F(StoryLevelTest, NightVisionButtonSwitchesFilterBeamsAndGuidance) {
    openLevel(4);
    gm->audiosource = find("Cues")->getComponent<vp::AudioSource>();
    // Added and switched off first, so that the check below sees the holder's behaviour being
    // turned on by the night vision button.
    auto* laser = find("LevelRoot/L4/Beams/Holder0")->addComponent<LaserBeam>();
    laser->setEnabled(false);
    ui->activatingNightVision();
    EXPECT_TRUE(gm->nightVisionFX->enabled());
    EXPECT_TRUE(find("Binocular")->activeSelf());
    EXPECT_TRUE(find("Arrows")->activeSelf());
    EXPECT_FALSE(find("Canvas/Hud/NightVisionButton")->activeSelf());
    EXPECT_EQ(text("Canvas/Hud/Task"), "Go back and disable the security system");
    // Holder and beam share their number, and each of the seven needs both its visible beam and
    // its box collider.
    for (int k = 0; k < 7; ++k) {
        const std::string holder = "LevelRoot/L4/Beams/Holder" + std::to_string(k);
        EXPECT_TRUE(find((holder + "/Beam" + std::to_string(k)).c_str())->activeSelf()) << k;
        EXPECT_TRUE(find(holder.c_str())->getComponent<vp::BoxCollider>()->enabled()) << k;
    }
    EXPECT_TRUE(find("LevelRoot/L4/Beams/Holder6/Beam6")->getComponent<vp::CapsuleCollider>()->enabled());
    EXPECT_TRUE(laser->enabled()) << "the holder's beam behaviour is switched with it";
    EXPECT_EQ(played("buzz"), 1);
    // 1.9 s and 2.1 s bracket the 2 s delay of the go-back clip.
    seconds(1.9);
    EXPECT_EQ(played("beep"), 0);
    seconds(0.2);
    EXPECT_EQ(played("beep"), 1);

    // Beams and filter have separate switches: this one turns the colliders and the laser off, and
    // the filter goes only with the call after it.
    gm->enableSecurityBeam(false);
    EXPECT_FALSE(find("LevelRoot/L4/Beams/Holder6/Beam6")->getComponent<vp::CapsuleCollider>()->enabled());
    EXPECT_FALSE(find("LevelRoot/L4/Beams/Holder0")->getComponent<vp::BoxCollider>()->enabled());
    EXPECT_FALSE(laser->enabled());
    gm->enableNightVision(false);
    EXPECT_FALSE(gm->nightVisionFX->enabled());
    EXPECT_FALSE(find("Binocular")->activeSelf());
}

TEST_F(StoryLevelTest, ShortBeamListsSkipTheCapsuleStep) {
    openLevel(4);
    // Cut from seven entries to three: beams 0 to 2 must still switch, while the capsule on beam 6
    // lies beyond the list and must be left as it was.
    gm->levels[4].laserNumber.resize(3);
    gm->enableSecurityBeam(true);
    EXPECT_TRUE(find("LevelRoot/L4/Beams/Holder2/Beam2")->activeSelf());
    EXPECT_FALSE(find("LevelRoot/L4/Beams/Holder3/Beam3")->activeSelf());
    EXPECT_FALSE(find("LevelRoot/L4/Beams/Holder6/Beam6")->getComponent<vp::CapsuleCollider>()->enabled());
}

TEST_F(StoryLevelTest, AlarmLocksAndReleasesThroughTheLevelManager) {
    openLevel(2);
    int raised = 0;
    bool lastOn = false;
    int lastLevel = -1;
    // The callback captures locals by reference, while the event is static and outlives them. The
    // token must therefore be removed before the test returns.
    auto token = EventsHandler::alarmActivate.add([&](int level, bool on) {
        ++raised;
        lastLevel = level;
        lastOn = on;
    });
    ui->activatingAlarmImageEffect(true);
    EXPECT_TRUE(find("Canvas/Hud/Alarm")->activeSelf());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(lastLevel, 2);
    EXPECT_TRUE(lastOn);
    EXPECT_EQ(played("alarm_"), 1);
    ui->activatingAlarmImageEffect(false);
    EXPECT_FALSE(find("Canvas/Hud/Alarm")->activeSelf());
    EXPECT_FALSE(lastOn);
    // Still 1: switching the alarm off raises the event but does not play the sound again.
    EXPECT_EQ(played("alarm_"), 1);
    EventsHandler::alarmActivate.remove(token);

    gm->activatingCameraEnemy(true);
    EXPECT_TRUE(find("LevelRoot/L2/Police")->activeSelf());
    gm->activatingCameraEnemy(false);
    EXPECT_FALSE(find("LevelRoot/L2/Police")->activeSelf());
}

TEST_F(StoryLevelTest, LockAllDoorsOnlyOnDoorLevelsAndOpenAllDoorsOnlyUnlocks) {
    openLevel(2);
    DoorHandler* a = find("LevelRoot/L2/DoorA")->getComponent<DoorHandler>();
    DoorHandler* b = find("LevelRoot/L2/DoorB")->getComponent<DoorHandler>();
    // Opened beforehand, so that locking has to clear the flag; DoorA likewise starts as a
    // lock-pick door and must lose that.
    b->isOpen = true;
    gm->lockAllDoors();
    for (DoorHandler* d : {a, b}) {
        EXPECT_TRUE(d->islocked);
        EXPECT_FALSE(d->isOpen);
        EXPECT_FALSE(d->remainOpen);
        EXPECT_FALSE(d->isPickLock);
    }
    // Set again after locking cleared it, to show that OpenAllDoors touches islocked alone.
    a->remainOpen = true;
    gm->OpenAllDoors();
    EXPECT_FALSE(a->islocked);
    EXPECT_FALSE(b->islocked);
    EXPECT_TRUE(a->remainOpen) << "the other flags stay";
    EXPECT_FALSE(b->isOpen);

    gm->levels[2].isDoor = false;
    gm->lockAllDoors();
    EXPECT_FALSE(a->islocked) << "a level without isDoor is not locked";
    // Locked by hand, because lockAllDoors no longer does it on this level.
    a->islocked = true;
    gm->OpenAllDoors();
    EXPECT_FALSE(a->islocked) << "unlocking ignores isDoor";
}

TEST_F(StoryLevelTest, PoliceSlowMotionAndComboGauge) {
    openLevel(3);
    gm->StopPoliceAi();
    EXPECT_FLOAT_EQ(vp::engine().time().timeScale, 0.3f);
    gm->PlayPoliceAi();
    EXPECT_FLOAT_EQ(vp::engine().time().timeScale, 1.0f);
    // Two seconds for a full refill, so one second should give a half-filled gauge. The frame that
    // follows lets the new component start before the button is pressed.
    find("Canvas")->addComponent<ComboGaugeRefill>()->refillSeconds = 2;
    frames(1);
    ui->comboButtonPressed();
    EXPECT_FALSE(ui->comboButton->interactable);
    EXPECT_FLOAT_EQ(ui->comboFillerImage->fillAmount, 0);
    seconds(1);
    EXPECT_NEAR(ui->comboFillerImage->fillAmount, 0.5f, 0.05f);
    EXPECT_FALSE(ui->comboButton->interactable);
    // 2.1 s in all, just past the refill time; the fill must stop at exactly 1, and only then does
    // the button work again.
    seconds(1.1);
    EXPECT_FLOAT_EQ(ui->comboFillerImage->fillAmount, 1);
    EXPECT_TRUE(ui->comboButton->interactable);
}

}  // namespace
}  // namespace vorthane
