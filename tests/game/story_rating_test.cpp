// The rating prompt that "Next" opens on a finished story level: when it shows, the stars, the
// review flow on the platform's stand-in, and where the player goes on to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdk/services.h"
#include "services/dummy_rate.h"
#include "services/rate_us_script.h"
#include "story_test_support.h"

namespace vorthane {
namespace {

using story_test::StoryTest;

// Presses "Next" on a finished level 3 and judges the result by whether the panel is open, which
// stars are lit, what the review service counted and which scene is active afterwards. The tests
// that use next() start from stored "Levels" and act on the script it caches. Scene 5 means the
// player is still in the level; 3, 4 and 7 are the places the prompt sends him on to. A scene
// change shows only after further frames have run, so the scene checks follow frames() or
// seconds().
class StoryRatingTest : public StoryTest {
protected:
    // Opens a completed level 3 (with "Levels" stored) and presses "Next".
    void next(int levels) {
        vp::prefs().setInt("Levels", levels);
        openLevel(3);
        prompt = find("RateUs");
        rate = prompt->getComponent<RateUsScript>();
        ASSERT_NE(rate, nullptr);
        ui->btnEvents("Next");
    }
    bool panelOpen() const { return rate->rateUs->activeSelf(); }
    vp::SceneObject* prompt = nullptr;
    RateUsScript* rate = nullptr;
};

TEST_F(StoryRatingTest, BeforeTheReviewLevelNextGoesStraightToLevelSelection) {
    next(0);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_FALSE(panelOpen());
    frames(1);
    EXPECT_EQ(vp::scenes().activeIndex(), 4);
}

// PanelShown is static and alternates: clean() leaves it false, the first opening turns it true
// and shows the panel, and the second turns it false and moves on to scene 4.
TEST_F(StoryRatingTest, ThePanelShowsOnEverySecondEligibleOpening) {
    next(1);
    EXPECT_TRUE(panelOpen());
    EXPECT_TRUE(RateUsScript::PanelShown);
    frames(2);
    EXPECT_EQ(vp::scenes().activeIndex(), 5) << "the panel waits for the player";
    prompt->setActive(false);
    prompt->setActive(true);
    EXPECT_FALSE(RateUsScript::PanelShown);
    frames(1);
    EXPECT_EQ(vp::scenes().activeIndex(), 4);
}

TEST_F(StoryRatingTest, AHighStarRunsTheReviewFlowOnceAndLeadsOn) {
    const std::string dir = ::testing::TempDir() + "story-rating";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Set before the star is pressed, because the log read below is expected in this directory;
    // emptying it first means the first two lines come from this run.
    vp::sdk::setDataDir(dir);
    next(1);
    rate->FillStar(3);
    // Stars count from zero, so FillStar(3) lights stars 0 to 3, four of the five.
    for (int s = 0; s < 5; ++s) EXPECT_EQ(rate->star[s]->activeSelf(), s <= 3) << s;
    EXPECT_EQ(vp::prefs().getInt("CanShowReviewPanel"), 1);
    EXPECT_EQ(vp::sdk::storeReview().requestCount(), 1);
    // 0.1 s is 5 frames and the next 0.2 s another 10, so launch and scene change must fall
    // between 0.1 and 0.3 s after the star.
    seconds(0.1);
    EXPECT_EQ(vp::scenes().activeIndex(), 5);
    seconds(0.2);
    EXPECT_EQ(vp::sdk::storeReview().launchCount(), 1);
    EXPECT_EQ(vp::scenes().activeIndex(), 4);
    std::ifstream log(dir + "/review.jsonl");
    std::string request, launch;
    std::getline(log, request);
    std::getline(log, launch);
    EXPECT_NE(request.find("\"request\""), std::string::npos);
    EXPECT_NE(launch.find("\"launch\""), std::string::npos);
    vp::sdk::setDataDir("");

    // From now on the prompt never shows again.
    fresh();
    // fresh() wiped the stored values, so the key is put back by hand. With "Levels" 1 and
    // PanelShown false the panel would otherwise open, so the key alone keeps it shut.
    vp::prefs().setInt("CanShowReviewPanel", 1);
    next(1);
    EXPECT_FALSE(panelOpen());
    frames(1);
    EXPECT_EQ(vp::scenes().activeIndex(), 4);
}

// The key is stored and the player moves on even though the request failed.
TEST_F(StoryRatingTest, AReviewRequestErrorIsLoggedAndTheFlowIsNotLaunched) {
    vp::sdk::storeReview().setRequestError(7);
    next(1);
    rate->FillStar(4);
    seconds(0.5);
    EXPECT_EQ(vp::sdk::storeReview().launchCount(), 0);
    EXPECT_TRUE(vp::log::contains("error 7"));
    EXPECT_EQ(vp::prefs().getInt("CanShowReviewPanel"), 1);
    EXPECT_EQ(vp::scenes().activeIndex(), 4);
}

TEST_F(StoryRatingTest, ALowStarClosesWithoutAReview) {
    next(1);
    rate->CloseRateUs(1);
    for (int s = 0; s < 5; ++s) EXPECT_EQ(rate->star[s]->activeSelf(), s <= 1) << s;
    seconds(0.1);
    EXPECT_EQ(vp::scenes().activeIndex(), 5);
    seconds(0.2);
    EXPECT_EQ(vp::scenes().activeIndex(), 4);
    EXPECT_EQ(vp::sdk::storeReview().requestCount(), 0);
    EXPECT_EQ(vp::prefs().getInt("CanShowReviewPanel"), 0);
}

struct RouteCase {
    int levels;
    int mode;
    int scene;
};

TEST_F(StoryRatingTest, NoThanksLeadsToModeSelectionOnAModeBoundAndToTheSecretModeInItsMode) {
    // In mode 0, 3 and 5 lead to scene 3 while 4 and 6 lead to scene 4; in mode 1 both values lead
    // to scene 7.
    const std::vector<RouteCase> cases = {{5, 0, 3}, {3, 0, 3}, {4, 0, 4}, {6, 0, 4}, {4, 1, 7}, {5, 1, 7}};
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Levels " << c.levels << " Mode " << c.mode);
        // Also resets PanelShown; without it the alternation would keep the panel shut in every
        // second case.
        fresh();
        vp::prefs().setInt("Mode", c.mode);
        next(c.levels);
        ASSERT_TRUE(panelOpen());
        rate->NoThanks();
        EXPECT_FALSE(panelOpen());
        frames(1);
        EXPECT_EQ(vp::scenes().activeIndex(), c.scene);
    }
}

TEST_F(StoryRatingTest, DummyRateOnlyRunsTheReviewFlow) {
    openLevel(3);
    vp::SceneObject* o = vp::engine().createObject("Rate");
    o->addComponent<DummyRate>()->RateUsNativePanel();
    seconds(0.5);
    EXPECT_EQ(vp::sdk::storeReview().requestCount(), 1);
    EXPECT_EQ(vp::sdk::storeReview().launchCount(), 1);
    EXPECT_FALSE(vp::prefs().hasKey("CanShowReviewPanel"));
    EXPECT_EQ(vp::scenes().activeIndex(), 5);
}

}  // namespace
}  // namespace vorthane
