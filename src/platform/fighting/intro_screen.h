// IntroScreen: the engine's intro. It stands for `holdSeconds` and then hands over to the main
// menu; a key or a touch hands over at once when `skippable`.
#pragma once

#include "platform/fighting/fight_screen.h"

namespace vp::fighting {

class IntroScreen : public FightScreen {
public:
    // Seconds before the main menu opens by itself (0: only a skip leaves).
    float holdSeconds = 4;
    // Whether a key or a touch leaves at once.
    bool skippable = true;

    // Shows the intro and starts its count.
    void OnShow() override;
    // Leaves on a key or a touch.
    void update() override;
    // Opens the main menu (once per showing).
    void goToMainMenu();

private:
    int showing_ = 0;
    bool left_ = false;
};

}  // namespace vp::fighting
