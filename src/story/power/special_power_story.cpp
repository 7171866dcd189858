/*
 * Splits one use of the special power into two steps: SetDownState starts the attack, and
 * YesBtnClicked counts the use and begins the rest. They must run in that order, because
 * YesBtnClicked sets coolingDown_, after which SetDownState refuses to attack. While the rest
 * lasts, update drains the gauge from coolStart_, until the timed call to OrignalFill ends it.
 * When the uses run out the button hides itself, and GiveSpecialPowerReward, reached through the
 * rewarded video, brings it back.
 */
#include "story/power/special_power_story.h"

#include <algorithm>

#include "platform/controller/movement_joystick.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/singleton.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton

namespace vorthane {

namespace {

constexpr const char* kPowerName = "SpecialPower";
constexpr double kRestSeconds = 4.0;
constexpr double kOfferDelay = 2.0;
constexpr int kUses = 3;

}  // namespace

void specialPowerStory::start() {
    // The HUD is a template of its own, so the scene's prisoner is found when it is not named.
    if (!PrisonerAnimator) {
        if (vp::ThirdPersonPlayer* player = vp::ThirdPersonPlayer::Instance.get()) PrisonerAnimator = player->animator();
        else vp::log::error("specialPowerStory: no prisoner animator named and no player in the scene");
    }
    showPowerLeft();
}

// Leaves PowerLeft out on purpose: with no use left the key must still reach YesBtnClicked, which
// then makes the refill offer. An object without a Button component counts as ready.
bool specialPowerStory::buttonReady() const {
    if (coolingDown_) return false;
    const vp::Button* button = object()->getComponent<vp::Button>();
    return !button || (button->enabled() && button->interactable);
}

bool specialPowerStory::usable() const { return PowerLeft > 0 && buttonReady(); }

void specialPowerStory::update() {
    if (coolingDown_) {
        // One second into the rest the gauge stands at 1 - 1/4 = 0.75. The clamp keeps it at 0 if
        // a frame comes later than 4 s but before OrignalFill.
        const double elapsed = vp::engine().time().time - coolStart_;
        if (vp::SceneObject* gauge = FillAmountImage.get())
            if (vp::Image* image = gauge->getComponent<vp::Image>())
                image->setFillAmount(static_cast<float>(std::clamp(1.0 - elapsed / kRestSeconds, 0.0, 1.0)));
    }
    // The keyboard and controller work the button only while it is on the screen and usable.
    const vp::Input& in = vp::input();
    if ((in.getKeyDown(vp::Key::L) || in.getKeyDown(vp::Key::JoystickButton1)) && buttonReady()) {
        // The attack goes first; after YesBtnClicked the rest would already be on and usable()
        // would turn it down.
        SetDownState(kPowerName);
        YesBtnClicked();
    }
}

void specialPowerStory::SetDownState(const std::string& Name) {
    if (Name != kPowerName || !usable()) return;
    vp::Animator* animator = PrisonerAnimator.get();
    if (!animator) {
        vp::log::error("specialPowerStory: no prisoner animator, special attack skipped");
        return;
    }
    // The player's own special move, so its swing (and its rule against moving when dead) is the
    // same as everywhere else; a bare animator gets the parameters directly.
    if (auto* player = animator->object()->getComponentInParent<vp::ThirdPersonPlayer>()) {
        player->specialAttack();
        return;
    }
    // The index is set before the trigger, so the attack that the trigger starts finds its own
    // number in place.
    animator->setInteger("AttackIndex", vp::random::range(0, 3));
    animator->setTrigger(kPowerName);
}

void specialPowerStory::YesBtnClicked() {
    if (coolingDown_) return;
    if (PowerLeft <= 0) {
        // Nothing left to use: the button goes and the refill is offered, with no attack.
        object()->setActive(false);
        AskSpecialPowerFunction();
        return;
    }
    // Starts the rest before anything is counted; from here until OrignalFill a further click
    // returns at the top.
    setRest(true);
    ++Count;
    --PowerLeft;
    showPowerLeft();
    invoke("OrignalFill", kRestSeconds);
    // Starting from Count 1 and PowerLeft 3, the uses give 2 and 2, 3 and 1, then 4 and 0. As 4 >
    // 3 the button goes, and both counters are reset at once, so it is already full when the
    // reward shows it again.
    if (Count > kUses) {
        object()->setActive(false);
        Count = 1;
        PowerLeft = kUses;
        showPowerLeft();
        invoke("AskSpecialPowerFunction", kOfferDelay);
    }
}

void specialPowerStory::OrignalFill() {
    // With the rest over, update no longer writes the gauge, so it would stay near empty unless it
    // is filled here.
    setRest(false);
    if (vp::SceneObject* gauge = FillAmountImage.get())
        if (vp::Image* image = gauge->getComponent<vp::Image>()) image->setFillAmount(1.0f);
}

void specialPowerStory::AskSpecialPowerFunction() {
    if (vp::SceneObject* offer = AskSpecialPower.get()) offer->setActive(true);
    else vp::log::error("specialPowerStory: no refill offer to show");
}

void specialPowerStory::RewardForSpecialBtnStory() {
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "specialPowerStory", "refill video skipped");
    if (!ads || !ads->IsRewardedVideoAvailable()) return;
    vp::Ref<specialPowerStory> self(this);
    ads->ShowRewardedVideo([self] {
        if (specialPowerStory* power = self.get()) power->GiveSpecialPowerReward();
    });
}

void specialPowerStory::GiveSpecialPowerReward() {
    if (vp::SceneObject* offer = AskSpecialPower.get()) offer->setActive(false);
    // After a normal third use PowerLeft is already back at 3, so this leaves the counters alone.
    if (PowerLeft <= 0) {  // a button that started empty comes back full as well
        Count = 1;
        PowerLeft = kUses;
    }
    showPowerLeft();
    vp::SceneObject* button = SpecialPowerBtn.get();
    // With no button named, the object carrying this component is taken to be the button.
    if (!button) button = object();
    button->setActive(true);
}

void specialPowerStory::showPowerLeft() {
    if (vp::Text* text = PowerLeftString.get()) text->setText(std::to_string(PowerLeft));
}

void specialPowerStory::setRest(bool resting) {
    coolingDown_ = resting;
    // Written at the end of a rest too, but read only while coolingDown_ is true.
    coolStart_ = vp::engine().time().time;
    if (vp::SceneObject* gauge = FillAmountImage.get())
        if (vp::Animator* animator = gauge->getComponent<vp::Animator>()) animator->setBool("Fill", resting);
    if (vp::Button* button = object()->getComponent<vp::Button>()) button->setEnabled(!resting);
    if (vp::SceneObject* stick = Joystick.get()) {
        if (auto* joystick = stick->getComponent<vp::MovementJoystick>()) joystick->setEnabled(!resting);
        else vp::log::error("specialPowerStory: \"" + stick->name + "\" carries no MovementJoystick");
    }
}

VP_REGISTER(specialPowerStory) {
    type.base<vp::Behaviour>()
        .VP_FIELD(PrisonerAnimator)
        .VP_FIELD(FillAmountImage)
        .VP_FIELD(AskSpecialPower)
        .VP_FIELD(SpecialPowerBtn)
        .VP_FIELD(Joystick)
        .VP_FIELD(Count)
        .VP_FIELD(PowerLeft)
        .VP_FIELD(PowerLeftString)
        .VP_METHOD(SetDownState)
        .VP_METHOD(YesBtnClicked)
        .VP_METHOD(OrignalFill)
        .VP_METHOD(AskSpecialPowerFunction)
        .VP_METHOD(RewardForSpecialBtnStory)
        .VP_METHOD(GiveSpecialPowerReward)
        .VP_METHOD(coolingDown);
}

}  // namespace vorthane
