/*
 * Leaves the intro for the main menu once per showing, by a delayed action or by a key or touch
 * seen in update, whichever comes first; left_ turns down the later one.
 */
#include "platform/fighting/intro_screen.h"

#include "platform/fighting/fight_manager.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

void IntroScreen::OnShow() {
    FightScreen::OnShow();
    left_ = false;
    const int showing = ++showing_;
    FightManager* m = manager("intro not timed");
    if (!m || holdSeconds <= 0) return;
    Ref<IntroScreen> self = this;
    m->delayedAction(holdSeconds, [self, showing] {
        IntroScreen* intro = self.get();
        // A delayed action from an earlier showing carries an older number than showing_, so it
        // cannot cut a newer showing short.
        if (intro && intro->isShown() && intro->showing_ == showing) intro->goToMainMenu();
    });
}

void IntroScreen::update() {
    if (!isShown() || left_ || !skippable) return;
    const Input& in = vp::input();
    if (in.anyKeyDown() || in.touchCount() > 0) goToMainMenu();
}

void IntroScreen::goToMainMenu() {
    if (left_) return;
    left_ = true;
    if (FightManager* m = manager("main menu not opened")) m->openMainMenu();
}

VP_REGISTER(IntroScreen) {
    type.base<FightScreen>().VP_FIELD(holdSeconds).VP_FIELD(skippable).VP_METHOD(goToMainMenu);
}

}  // namespace vp::fighting
