// specialPowerStory: the story HUD's special-power button. Each use plays one of the prisoner's
// three special attacks and rests the button and the movement stick for 4 s while its gauge
// drains; after the third use the button goes and, 2 s later, an offer to refill it for a
// rewarded video appears. Key L (controller button 1) works the button as a tap does.
#pragma once

#include <string>

#include "platform/animation/animator.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace vorthane {

class specialPowerStory : public vp::Behaviour {
public:
    // The prisoner's animator ("AttackIndex" int, "SpecialPower" trigger).
    vp::Ref<vp::Animator> PrisonerAnimator;
    // The button's cool-down gauge: an image with a fill amount (and an optional "Fill" animator).
    vp::Ref<vp::SceneObject> FillAmountImage;
    // The refill offer.
    vp::Ref<vp::SceneObject> AskSpecialPower;
    // The button shown again by a refill.
    vp::Ref<vp::SceneObject> SpecialPowerBtn;
    // The on-screen movement stick, resting during a cool-down.
    vp::Ref<vp::SceneObject> Joystick;
    // Uses counter: the button goes when it passes 3; a refill sets it to 1.
    int Count = 1;
    // Uses left, shown on the button.
    int PowerLeft = 3;
    // Shows PowerLeft.
    vp::Ref<vp::Text> PowerLeftString;

    // Takes the scene's player's animator when none is named; shows the uses left.
    void start() override;
    // Drains the gauge during a cool-down; reads the special-power key.
    void update() override;

    // The button's press: for "SpecialPower", a random special attack of the prisoner (nothing
    // while resting or with no use left).
    void SetDownState(const std::string& Name);
    // The button's click: one use (gauge drains, button and stick rest 4 s, uses counted); the
    // third hides the button and offers the refill 2 s later. With no use left it only offers it.
    void YesBtnClicked();
    // End of the cool-down: gauge full, button and stick usable again.
    void OrignalFill();
    // Shows the refill offer.
    void AskSpecialPowerFunction();
    // The offer's video button: with a rewarded video ready, shows it; its reward hides the offer
    // and shows the button again with three uses. Without one nothing happens.
    void RewardForSpecialBtnStory();
    // The video's reward (also reachable for a scene-configured call).
    void GiveSpecialPowerReward();
    // Whether a use is resting now.
    bool coolingDown() const { return coolingDown_; }

private:
    bool buttonReady() const;
    bool usable() const;
    void showPowerLeft();
    void setRest(bool resting);
    bool coolingDown_ = false;
    double coolStart_ = 0;
};

}  // namespace vorthane
