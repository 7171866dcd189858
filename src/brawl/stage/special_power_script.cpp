/*
 * Spends a limited number of presses and locks the button between them. ClickCount takes a
 * grounded press, starts the gauge animation, disables the button and schedules OrignalFill, which
 * unlocks it four seconds later. Count and PowerLeft move in opposite directions and are reset
 * together when the uses run out.
 */
#include "brawl/stage/special_power_script.h"

#include "brawl/input/ui_button_nc.h"
#include "brawl/player/player_combat_nc.h"
#include "platform/animation/animator.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace vorthane {

void SpecialPowerScript::start() { show(); }

void SpecialPowerScript::show() {
    if (vp::Text* t = PowerLeftString.get()) t->setText(std::to_string(PowerLeft));
}

void SpecialPowerScript::setButtons(bool on) {
    if (auto* button = object()->getComponent<vp::Button>()) button->setEnabled(on);
    if (auto* press = object()->getComponent<UIButtonNC>()) press->setEnabled(on);
}

// A press without a Player, without its combat component or in the air returns before anything is
// spent.
void SpecialPowerScript::ClickCount() {
    PlayerCombatNC* combat = Player ? Player->getComponent<PlayerCombatNC>() : nullptr;
    if (!combat || !combat->IsGrounded()) return;
    if (vp::SceneObject* gauge = FillAmountImage.get())
        if (auto* a = gauge->getComponent<vp::Animator>()) a->setBool("Fill", true);
    // Locked before the counters change, so a use is spent only once per rest.
    setButtons(false);
    --PowerLeft;
    ++Count;
    show();
    invoke("OrignalFill", 4.0);
    // Count starts at 1, so the fifth press takes it from 5 to 6 while PowerLeft falls from 1 to
    // 0. Both are restored here, ready for the next activation.
    if (Count > 5) {
        object()->setActive(false);
        Count = 1;
        PowerLeft = 5;
        show();
        invoke("AskSpecialPowerFunction", 2.0);
    }
}

void SpecialPowerScript::OrignalFill() {
    if (vp::SceneObject* gauge = FillAmountImage.get()) {
        if (auto* a = gauge->getComponent<vp::Animator>()) a->setBool("Fill", false);
        if (auto* image = gauge->getComponent<vp::Image>()) image->setFillAmount(1.0f);
    }
    setButtons(true);
}

void SpecialPowerScript::AskSpecialPowerFunction() {
    if (AskSpecialPower) AskSpecialPower->setActive(true);
}

VP_REGISTER(SpecialPowerScript) {
    type.base<vp::Behaviour>()
        .VP_FIELD(Count)
        .VP_FIELD(AskSpecialPower)
        .VP_FIELD(FillAmountImage)
        .VP_FIELD(Player)
        .VP_FIELD(PowerLeft)
        .VP_FIELD(PowerLeftString)
        .VP_METHOD(ClickCount)
        .VP_METHOD(OrignalFill)
        .VP_METHOD(AskSpecialPowerFunction);
}

}  // namespace vorthane
