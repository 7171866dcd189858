// The small reusable behaviours: the persistent timer holder, the swap on enable and disable, the
// fill bar, the control blocker, the animation reset after a release, the delayed removal, the
// rain switch and the panel ads.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../platform/controller_test_support.h"
#include "platform/render/image_filter.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/ads_manager_wrapper.h"
#include "services/banner_ad.h"
#include "ui/button_interactable.h"
#include "ui/destroy_script.h"
#include "ui/filler.h"
#include "ui/on_enabling_game_object.h"
#include "ui/pointere_triggerer.h"
#include "ui/rrr.h"
#include "ui/test_script.h"
#include "ui/timer.h"

namespace vorthane {
namespace {

// Each test builds bare scene objects, attaches one small behaviour and drives it by switching
// objects on and off, calling its handlers or stepping time with run(). The results are read from
// what the behaviour touches: another object, an image, the stick, the animator or a banner. The
// SDK state is reset after the base set-up and again before the base tear-down, so an ad network
// started by one test does not carry over into the next.
class SmallUiTest : public vptest::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        vp::sdk::resetAll();
    }
    void TearDown() override {
        vp::sdk::resetAll();
        ControllerTest::TearDown();
    }
};

TEST_F(SmallUiTest, ASecondTimerRemovesItselfAndTheFirstStays) {
    vp::SceneObject* first = vp::engine().createObject("Timer");
    first->addComponent<timer>();
    // Held through a Ref because the object is destroyed during run(); the Ref then reads as null,
    // where a raw pointer would dangle.
    vp::Ref<vp::SceneObject> second = vp::engine().createObject("Timer");
    second->addComponent<timer>();
    run(0.1);
    EXPECT_EQ(timer::Instance->object(), first);
    EXPECT_TRUE(first->alive());
    EXPECT_EQ(second.get(), nullptr) << "the second copy removed itself";
}

TEST_F(SmallUiTest, SwapsFillBarAndRainFollowTheirObject) {
    vp::SceneObject* a = vp::engine().createObject("A");
    vp::SceneObject* b = vp::engine().createObject("B");
    b->setActive(false);
    vp::SceneObject* bar = vp::engine().createObject("Bar");
    vp::SceneObject* cam = vp::engine().createObject("Cam");
    auto* rain = cam->addComponent<vp::ImageFilter>();
    rain->setEnabled(false);
    vp::SceneObject* o = vp::engine().createObject("Switch");
    // The object stays off while its components are added and their fields filled, so the enabling
    // below finds the targets already assigned.
    o->setActive(false);
    auto* swap = o->addComponent<OnEnablingGameObject>();
    swap->ObjectToDisable = a;
    swap->ObjectToEnable = b;
    o->addComponent<Filler>()->FillBar = bar;
    o->addComponent<TestScript>()->rain = rain;
    o->setActive(true);
    EXPECT_FALSE(a->activeSelf());
    // Enabling does half of the swap: A goes off at once, while B waits until the switch itself is
    // disabled.
    EXPECT_FALSE(b->activeSelf());
    // The bar starts empty, flattened to zero along x with y and z left at 1.
    EXPECT_EQ(bar->transform().localScale(), vp::Vec3(0, 1, 1));
    EXPECT_TRUE(rain->enabled());
    o->setActive(false);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(rain->enabled());
}

TEST_F(SmallUiTest, TheBlockerStopsTheStickAndTheButtonsAndLetsThemGo) {
    vp::MovementJoystick* stick = joystick();
    vp::SceneObject* o = vp::engine().createObject("Attack");
    // The button is blocked through this image's raycastTarget, so the image has to sit on the
    // same object as the button.
    auto* image = o->addComponent<vp::Image>();
    auto* blocker = vp::engine().createObject("Blocker")->addComponent<ButtonInteractable>();
    blocker->joyStick = stick;
    blocker->controllButtons.emplace_back(o->addComponent<vp::Button>());
    // With disableAllOtherControls still at its default, this call takes the stick and leaves the
    // listed buttons alone.
    blocker->InteractableFalse();
    EXPECT_FALSE(stick->acceptInput);
    EXPECT_TRUE(image->raycastTarget) << "the buttons only with disableAllOtherControls";
    blocker->disableAllOtherControls = true;
    blocker->InteractableFalse();
    EXPECT_FALSE(image->raycastTarget);
    blocker->InteractableTrue();
    EXPECT_TRUE(stick->acceptInput);
    EXPECT_TRUE(image->raycastTarget);
}

TEST_F(SmallUiTest, TheAnimationResetsAfterTheDelayUnlessTheButtonIsPressedAgain) {
    level();
    vp::ThirdPersonPlayer* p = player();
    auto* t = vp::engine().createObject("Punch")->addComponent<PointereTriggerer>();
    t->_anim = p->animator();
    run(0.2);
    const vp::PointerEvent e{};
    vp::Animator* a = p->animator();
    a->setInteger("AttackIndex", 3);  // a reset puts every parameter back to its default
    t->onPointerUp(e);
    run(0.3);
    t->onPointerDown(e);  // within the delay: the animation goes on
    // This is 0.7 s after the first release, past the 0.5 s delay, so an index still at 3 shows
    // that the press cancelled the pending reset.
    run(0.4);
    EXPECT_EQ(a->getInteger("AttackIndex"), 3);
    t->onPointerUp(e);
    // The delay counts from the second release: at 0.45 s the index is untouched, and 0.1 s later,
    // at 0.55 s, it is back to 0.
    run(0.45);
    EXPECT_EQ(a->getInteger("AttackIndex"), 3);
    run(0.1);
    EXPECT_EQ(a->getInteger("AttackIndex"), 0) << "reset 0.5 s after the last release";
}

TEST_F(SmallUiTest, ADestroyScriptRemovesItsObjectAfterItsTime) {
    vp::SceneObject* o = vp::engine().createObject("Debris");
    o->addComponent<DestroyScript>()->destroyTime = 2;
    vp::Ref<vp::SceneObject> ref(o);
    // The two checks fall at 1.9 s and 2.1 s, either side of the destroyTime of 2.
    run(1.9);
    EXPECT_TRUE(ref.get());
    run(0.2);
    EXPECT_FALSE(ref.get());
}

TEST_F(SmallUiTest, PanelAdsOnlyOnPauseAndLevelFail) {
    vp::SceneObject* tpl = vp::resources().loadTemplate("Services");
    ASSERT_NE(tpl, nullptr);
    vp::engine().instantiate(*tpl);
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
    ASSERT_NE(ads, nullptr);
    ads->initialize(true);
    // Initialisation takes simulated time, and the banner read below depends on its having
    // succeeded.
    run(2.5);
    ASSERT_TRUE(ads->InitSucceded);
    BannerAd* rect = ads->_rectBanner.get();
    ASSERT_NE(rect, nullptr);
    for (const auto& [name, asked] : std::vector<std::pair<const char*, bool>>{{"Pause", true}, {"LevelFail", true}, {"ObjectivePanel", false}}) {
        SCOPED_TRACE(name);
        // Every row starts from a hidden banner, so a cleared AdHideCalled can only come from
        // showing the panel.
        rect->HideAd();
        vp::SceneObject* panel = vp::engine().createObject(name);
        panel->setActive(false);
        auto* r = panel->addComponent<rrr>();
        panel->setActive(true);
        // The behaviour takes its object's name, which is all that differs between the rows and so
        // decides whether an ad is asked for.
        EXPECT_EQ(r->ThisString, name);
        EXPECT_EQ(!rect->AdHideCalled, asked) << "the rectangle banner is asked for";
        if (asked) {
            EXPECT_EQ(rect->BannerPos, kBannerBottomLeft);
        }
        panel->setActive(false);
        EXPECT_TRUE(rect->AdHideCalled);
    }
}

}  // namespace
}  // namespace vorthane
