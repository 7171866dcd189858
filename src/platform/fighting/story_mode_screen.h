// StoryModeScreen: a step of the engine's single-player story between other screens (a cut-scene,
// a video); when it is done the story goes on to the next screen.
#pragma once

#include "platform/engine/handle.h"
#include "platform/fighting/fight_screen.h"

namespace vp::fighting {

class StoryModeScreen : public FightScreen {
public:
    // The screen the story goes on to (the main menu when unset).
    Ref<FightScreen> nextScreen;

    // Opens the next screen of the story (once per showing).
    void goToNextScreen();
    // Marks a new showing.
    void OnShow() override;

private:
    bool left_ = false;
};

}  // namespace vp::fighting
