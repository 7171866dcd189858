// LoadingBattleScreen: the engine's battle loading screen. Its start-battle operation loads and
// starts the fight: the screen stands while the arena and fighters are made ready, then the
// battle opens.
#pragma once

#include "platform/fighting/fight_screen.h"

namespace vp::fighting {

class LoadingBattleScreen : public FightScreen {
public:
    // Shows this screen, then the battle after the manager's loading time.
    void StartBattle();
};

}  // namespace vp::fighting
