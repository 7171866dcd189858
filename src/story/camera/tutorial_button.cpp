/*
 * Runs one tutorial lesson on a HUD control and chains to the next. PlayTutorial shows the hint
 * and blocks other input, update() watches for whatever ends the lesson, and DisableTutorial lifts
 * the blocks and starts nextLesson. The playing_ flag ties these together: starting twice or
 * ending twice does nothing. disableAllOtherControls and the order of controllButtons must stay
 * the same while a lesson plays, because restoreControls walks the same list to undo the blocking.
 */
#include "story/camera/tutorial_button.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/ui/image.h"

namespace vorthane {

namespace {

// Turns presses on or off through the button's image while the control stays visible; a button
// without an image is left as it is.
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
    if (!playing_) return;
    if (endsOnStick) {
        // The on-screen stick, or what walks the prisoner without it: the keys and a controller's stick.
        const vp::MovementJoystick* stick = joyStick.get();
        const vp::Input& in = vp::input();
        if ((stick && stick->value() != vp::Vec2(0, 0)) || in.getAxisRaw("Horizontal") != 0 || in.getAxisRaw("Vertical") != 0) {
            DisableTutorial();
            return;
        }
    }
    // Yaw and pitch changes are added, each measured from the start of the lesson: 6 degrees of
    // yaw and 4 of pitch reach the default lookTurn of 10.
    if (vp::FollowCamera* camera = camera_.get(); camera && endsOnLook)
        if (std::abs(camera->yaw - lookFrom_[0]) + std::abs(camera->pitch - lookFrom_[1]) >= lookTurn) {
            DisableTutorial();
            return;
        }
    for (std::string* name : {&shortcut, &padShortcut}) {
        if (name->empty()) continue;
        const std::optional<vp::Key> key = vp::keyFromName(*name);
        if (!key) {
            vp::log::error("TutorialButton: no key named \"" + *name + "\", the lesson waits for the control");
            // An emptied name is skipped from the next frame on, so the error is logged once and
            // not on every update.
            name->clear();
            continue;
        }
        if (vp::input().getKeyDown(*key)) {
            DisableTutorial();
            return;
        }
    }
}

bool TutorialButton::isOwn(const vp::Button* b) const { return b && b->object() == object(); }

void TutorialButton::PlayTutorial() {
    if (playing_) return;
    // Set before other lessons are ended below: one of them may have this lesson as its
    // nextLesson, and its call to PlayTutorial must then return at once.
    playing_ = true;
    // A lesson that takes the whole HUD ends the ones still waiting: one hint on the screen at a time.
    if (disableAllOtherControls)
        for (TutorialButton* other : vp::engine().findObjectsOfType<TutorialButton>())
            if (other != this && other->playing_ && !other->disableAllOtherControls) other->DisableTutorial();
    if (transform().childCount() > 0) transform().child(0)->object()->setActive(true);
    // Has to follow the loop above, since each lesson ended there makes its stick accept input
    // again, and that may be this same stick.
    if (vp::MovementJoystick* stick = joyStick.get(); stick && !endsOnStick) stick->setAcceptInput(false);
    if (endsOnLook && !camera_) {
        camera_ = vp::engine().findObjectOfType<vp::FollowCamera>();
        if (!camera_) vp::log::error("TutorialButton: no follow camera, the look lesson waits for its shortcut");
    }
    // The starting angles are taken anew on each play, even when camera_ was found by an earlier
    // one.
    if (vp::FollowCamera* camera = camera_.get(); camera && endsOnLook) {
        lookFrom_[0] = camera->yaw;
        lookFrom_[1] = camera->pitch;
    }
    if (!disableAllOtherControls) return;
    for (size_t i = 0; i < controllButtons.size(); ++i) {
        vp::Button* b = controllButtons[i].get();
        if (!b || isOwn(b)) continue;
        if (i == 0) {
            // Remembers whether the combo button was showing, so that restoreControls does not
            // reveal one that was already hidden.
            wasComboActive = b->object()->activeSelf();
            if (wasComboActive) b->object()->setActive(false);
        } else {
            setHits(b, false);
        }
    }
}

void TutorialButton::DisableTutorial() {
    if (!playing_) return;
    // Cleared before nextLesson starts: a lesson that blocks all controls ends those still
    // playing, and must not find this one among them.
    playing_ = false;
    if (transform().childCount() > 0) transform().child(0)->object()->setActive(false);
    if (vp::MovementJoystick* stick = joyStick.get()) stick->setAcceptInput(true);
    // Must come before the next lesson starts, or it would release the controls that lesson has
    // just blocked.
    restoreControls();
    // The next step (not when the lesson goes with its control: the level is being left).
    if (TutorialButton* next = nextLesson.get(); next && next != this && object()->activeInHierarchy()) next->PlayTutorial();
}

void TutorialButton::restoreControls() {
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
        .VP_FIELD(padShortcut)
        .VP_FIELD(endsOnStick)
        .VP_FIELD(endsOnLook)
        .VP_FIELD(lookTurn)
        .VP_FIELD(nextLesson)
        .VP_METHOD(PlayTutorial)
        .VP_METHOD(DisableTutorial)
        .VP_METHOD(playing);
}

}  // namespace vorthane
