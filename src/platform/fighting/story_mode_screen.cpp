/*
 * Moves the story on once per showing: OnShow clears left_, and the first goToNextScreen sets it
 * before opening the next screen or the main menu, so repeated calls do nothing.
 */
#include "platform/fighting/story_mode_screen.h"

#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

void StoryModeScreen::OnShow() {
    left_ = false;
    FightScreen::OnShow();
}

void StoryModeScreen::goToNextScreen() {
    if (left_) return;
    left_ = true;
    FightManager* m = manager("story not continued");
    if (!m) return;
    if (FightScreen* next = nextScreen.get()) m->openScreen(next, "next story");
    else m->openMainMenu();
}

VP_REGISTER(StoryModeScreen) {
    type.base<FightScreen>().VP_FIELD(nextScreen).VP_METHOD(goToNextScreen);
}

}  // namespace vp::fighting
