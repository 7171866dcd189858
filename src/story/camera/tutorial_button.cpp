#include "story/camera/tutorial_button.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/ui/image.h"

namespace vorthane {

namespace {

void setHits(vp::Button* b, bool take) {
    if (vp::Image* image = b->object()->getComponent<vp::Image>()) image->raycastTarget = take;
}

}  // namespace

void TutorialButton::onEnable() {
    if (runAutoOnEnable) PlayTutorial();
}

void TutorialButton::onDisable() {
    // A lesson never outlives its control: the player would be left with every control blocked
    // and no way to unblock them.
    DisableTutorial();
}

void TutorialButton::update() {
    if (!playing_ || shortcut.empty()) return;
    const std::optional<vp::Key> key = vp::keyFromName(shortcut);
    if (!key) {
        vp::log::error("TutorialButton: no key named \"" + shortcut + "\", the lesson waits for the control");
        shortcut.clear();
        return;
    }
    if (vp::input().getKeyDown(*key)) DisableTutorial();
}

bool TutorialButton::isOwn(const vp::Button* b) const { return b && b->object() == object(); }

void TutorialButton::PlayTutorial() {
    if (playing_) return;
    playing_ = true;
    if (transform().childCount() > 0) transform().child(0)->object()->setActive(true);
    if (vp::MovementJoystick* stick = joyStick.get()) stick->setAcceptInput(false);
    if (!disableAllOtherControls) return;
    for (size_t i = 0; i < controllButtons.size(); ++i) {
        vp::Button* b = controllButtons[i].get();
        if (!b || isOwn(b)) continue;
        if (i == 0) {
            wasComboActive = b->object()->activeSelf();
            if (wasComboActive) b->object()->setActive(false);
        } else {
            setHits(b, false);
        }
    }
}

void TutorialButton::DisableTutorial() {
    if (!playing_) return;
    playing_ = false;
    if (transform().childCount() > 0) transform().child(0)->object()->setActive(false);
    if (vp::MovementJoystick* stick = joyStick.get()) stick->setAcceptInput(true);
    if (!disableAllOtherControls) return;
    for (size_t i = 0; i < controllButtons.size(); ++i) {
        vp::Button* b = controllButtons[i].get();
        if (!b || isOwn(b)) continue;
        if (i == 0) {
            if (wasComboActive) b->object()->setActive(true);
            wasComboActive = false;
        } else {
            setHits(b, true);
        }
    }
}

VP_REGISTER(TutorialButton) {
    type.base<vp::Behaviour>()
        .VP_FIELD(joyStick)
        .VP_FIELD(runAutoOnEnable)
        .VP_FIELD(disableAllOtherControls)
        .VP_FIELD(controllButtons)
        .VP_FIELD(shortcut)
        .VP_METHOD(PlayTutorial)
        .VP_METHOD(DisableTutorial)
        .VP_METHOD(playing);
}

}  // namespace vorthane
