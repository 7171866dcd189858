// The story special power: its button's uses, rest and refill offer on the game's own HUD, the
// rewarded refill, the key, and the effects of the prisoner's special attacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/controller_test_support.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_manager_wrapper.h"
#include "story/power/special_animations_for_prisoner.h"
#include "story/power/special_power_story.h"

namespace vorthane {
namespace {

// The game's HUD and prisoner over a small floor, the special-power button shown.
class StoryPowerTest : public vptest::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The advert network and the other services are global, so they are reset on both sides of
        // a test and no loaded video carries over.
        vp::sdk::resetAll();
        level();
        // The prisoner has to exist before the HUD is created, because the HUD looks for the
        // scene's prisoner by itself.
        prisoner = player({0, 0, 0});
        ASSERT_NE(prisoner, nullptr);
        vp::SceneObject* tpl = vp::resources().loadTemplate("StoryHud");
        ASSERT_NE(tpl, nullptr);
        hud = vp::engine().instantiate(*tpl);
        button = hud->transform().find("HudPanel/SpecialPowerButton")->object();
        offer = hud->transform().find("HudPanel/SpecialPowerOffer")->object();
        stick = hud->transform().find("HudPanel/Joystick")->object()->getComponent<vp::MovementJoystick>();
        power = button->getComponent<specialPowerStory>();
        ASSERT_TRUE(power && stick && offer);
        button->setActive(true);
        // A short run lets the new components start before a test reads their first values.
        run(0.1);
    }
    void TearDown() override {
        vp::sdk::resetAll();
        ControllerTest::TearDown();
    }
    // A missing text object shows up as a readable mismatch instead of a crash.
    std::string usesText() const { return power->PowerLeftString ? power->PowerLeftString->text : "<none>"; }
    float gauge() const { return power->FillAmountImage->getComponent<vp::Image>()->fill(); }
    // Looks at the component, not the object. A resting button stays visible but disabled, while a
    // used-up one is hidden altogether.
    bool buttonOn() const { return button->getComponent<vp::Button>()->enabled(); }
    // Searching backwards from position 0 can match only at the start, so this is true for any
    // state whose name begins with Special.
    bool attacking() const { return prisoner->animator()->currentStateName().rfind("Special", 0) == 0; }
    // Calls the handlers directly and so bypasses the button component, which the tests of the
    // click itself use instead.
    void use() {
        power->SetDownState("SpecialPower");
        power->YesBtnClicked();
    }
    // Creates the services in the middle of a test, so the case without an adverts manager can be
    // checked first. The 2.5 s give a rewarded video time to load.
    AdsManagerWrapper* readyAds() {
        vp::SceneObject* tpl = vp::resources().loadTemplate("Services");
        EXPECT_NE(tpl, nullptr);
        vp::engine().instantiate(*tpl);
        AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
        EXPECT_NE(ads, nullptr);
        ads->initialize(true);
        run(2.5);
        EXPECT_TRUE(ads->IsRewardedVideoAvailable());
        return ads;
    }

    vp::ThirdPersonPlayer* prisoner = nullptr;
    vp::SceneObject* hud = nullptr;
    vp::SceneObject* button = nullptr;
    vp::SceneObject* offer = nullptr;
    vp::MovementJoystick* stick = nullptr;
    specialPowerStory* power = nullptr;
};

TEST_F(StoryPowerTest, EachUseRestsTheButtonAndStickFourSecondsAndTheThirdOffersTheRefill) {
    EXPECT_EQ(usesText(), "3");
    EXPECT_EQ(power->PrisonerAnimator.get(), prisoner->animator()) << "the HUD finds the scene's prisoner";
    // Covers the first two uses only, leaving 2 and then 1. The third behaves differently and is
    // followed separately below.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(button->getComponent<vp::Button>()->click()) << "the button's own click runs the use";
        EXPECT_EQ(usesText(), std::to_string(3 - n)) << "shown at once";
        EXPECT_FALSE(buttonOn());
        EXPECT_FALSE(stick->enabled()) << "no walking during the special attack";
        run(0.1);
        EXPECT_TRUE(attacking()) << prisoner->animator()->currentStateName();
        run(1.9);
        // 0.1 s and 1.9 s make half of the four-second rest, so half of the gauge is left.
        EXPECT_NEAR(gauge(), 0.5f, 0.05f) << "the gauge drains over the rest";
        power->YesBtnClicked();
        EXPECT_EQ(usesText(), std::to_string(3 - n)) << "a use while resting counts nothing";
        // Brings the total to 4.05 s, just past the end of the rest.
        run(2.05);
        EXPECT_TRUE(buttonOn());
        EXPECT_TRUE(stick->enabled());
        EXPECT_FLOAT_EQ(gauge(), 1.0f);
    }
    use();
    EXPECT_FALSE(button->activeSelf()) << "the third use hides the button";
    EXPECT_EQ(usesText(), "3") << "already reads 3 for the refill";
    EXPECT_EQ(power->Count, 1);
    // 1.9 s and then 2.1 s bracket the two-second delay before the offer.
    run(1.9);
    EXPECT_FALSE(offer->activeSelf());
    run(0.2);
    EXPECT_TRUE(offer->activeSelf()) << "the offer 2 s after the last use";
    // 4.1 s since the third use, so the stick's rest is over as well.
    run(2.0);
    EXPECT_TRUE(stick->enabled()) << "the stick comes back even with the button gone";
}

TEST_F(StoryPowerTest, TheRefillNeedsAVideoAndLandsDuringAPause) {
    for (int i = 0; i < 3; ++i) {
        use();
        // Slightly longer than the rest, since a use made during it would be ignored and the offer
        // would never come.
        run(4.1);
    }
    ASSERT_TRUE(offer->activeSelf());
    power->RewardForSpecialBtnStory();  // no ads manager at all
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_FALSE(button->activeSelf()) << "no video, no refill";

    AdsManagerWrapper* ads = readyAds();
    ASSERT_NE(ads, nullptr);
    // Scaled time stands still from here, so a refill that waited on it would not arrive until the
    // game resumed.
    vp::engine().setTimeScale(0);  // the pause panel is up
    power->RewardForSpecialBtnStory();
    ASSERT_EQ(vp::sdk::adNetwork().showing(), vp::sdk::AdFormat::Rewarded);
    // A video that is merely showing earns nothing; the refill comes when it finishes.
    EXPECT_TRUE(button->activeSelf() == false);
    ASSERT_TRUE(vp::sdk::adNetwork().finish());
    run(0.1);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(usesText(), "3");
    vp::engine().setTimeScale(1);
    use();
    EXPECT_EQ(usesText(), "2") << "three fresh uses";
}

TEST_F(StoryPowerTest, WithNoUseLeftTheButtonOnlyOffersTheVideo) {
    // Puts the power straight into its empty state, without playing through uses and refills to
    // reach it.
    power->PowerLeft = 0;
    power->Count = 4;
    run(0.5);
    ASSERT_TRUE(button->getComponent<vp::Button>()->click());
    run(0.1);
    EXPECT_FALSE(attacking()) << "no attack with nothing left";
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(offer->activeSelf()) << "the offer at once";
    EXPECT_TRUE(stick->enabled()) << "and no rest";
    // The reward is given directly here, as the path through a finished video is covered by the
    // refill test.
    power->GiveSpecialPowerReward();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(usesText(), "3");
}

TEST_F(StoryPowerTest, KeyLWorksTheButtonOnlyWhileItIsUsable) {
    line("key down L");
    run(0.05);
    line("key up L");
    run(0.1);
    EXPECT_EQ(usesText(), "2");
    EXPECT_TRUE(attacking());
    // Resting, and later with the button gone, the key does nothing: no free special attacks.
    run(1.5);
    line("key down L");
    run(0.05);
    line("key up L");
    EXPECT_EQ(usesText(), "2");
    // About 4.7 s after the first press the rest is over. From here on only the hidden button can
    // be what stops the key.
    run(3.0);
    button->setActive(false);
    run(0.1);
    line("key down L");
    run(0.05);
    line("key up L");
    run(0.1);
    EXPECT_EQ(usesText(), "2");
    EXPECT_FALSE(attacking());
}

TEST_F(StoryPowerTest, TheSpecialAttackSpawnsItsThreeEffectsAndHitsTheGuardsAroundOnce) {
    std::vector<vp::GuardAI*> guards;
    // Three guards stand 1.1 to 1.4 units from the prisoner on different sides, and the fourth is
    // 8 units behind.
    for (vp::Vec3 at : {vp::Vec3(0, 0, 1.1f), vp::Vec3(1.2f, 0, 0), vp::Vec3(0, 0, -1.4f), vp::Vec3(0, 0, -8)}) {
        guards.push_back(guard(at));
        // With their behaviour switched off the guards stay where they were put, so the distances
        // still hold when the blow lands.
        guards.back()->setEnabled(false);
    }
    run(0.1);
    use();
    run(1.3);  // past Energy, Attack and Effect
    for (const char* fx : {"FxEnergyRed", "FxAttack24", "FxEffect19"})
        EXPECT_NE(vp::engine().find(fx), nullptr) << fx;
    vp::SceneObject* flash = vp::engine().find("FxAttack24");
    ASSERT_NE(flash, nullptr);
    EXPECT_NEAR(flash->transform().position().x, prisoner->transform().position().x - 1.5f, 0.01f);
    EXPECT_EQ(flash->transform().rotation(), vp::Quat(1, 0, 0, 0));
    int hurt = 0;
    // Each comparison adds 0 or 1, so this counts the guards hurt and not the damage done.
    for (vp::GuardAI* g : guards) hurt += g->health() < g->maxHealth;
    EXPECT_EQ(hurt, 3) << "the three near guards, not the far one";
    // 5.3 s after the use, even an effect that appeared as late as 1.3 s has had its four seconds.
    run(4.0);
    for (const char* fx : {"FxEnergyRed", "FxAttack24", "FxEffect19"})
        EXPECT_EQ(vp::engine().find(fx), nullptr) << fx << " is removed after 4 s";
}

TEST_F(StoryPowerTest, AMissingEffectTemplateIsLoggedAndSkipped) {
    auto* fx = prisoner->object()->getComponent<SpecialAnimationsForPrisoner>();
    ASSERT_NE(fx, nullptr);
    // The template is looked up by this name, so changing it is enough to make the lookup fail.
    fx->EnergyRed = "NoSuchEffect";
    fx->Energy();
    EXPECT_TRUE(vp::log::contains("NoSuchEffect"));
    // A second effect is spawned after the failed one, to show that one bad name does not disable
    // the rest.
    fx->Effect();
    EXPECT_NE(vp::engine().find("FxEffect19"), nullptr);
}

}  // namespace
}  // namespace vorthane
