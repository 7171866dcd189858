// BattleScreen: the engine's battle. On opening it starts a match on its runner with the chosen
// fighters and the stage's CPU, shows the start panel, and once the match is over hands the
// result to the manager after a pause.
#pragma once

#include "platform/engine/handle.h"
#include "platform/fighting/fight_screen.h"

namespace vp {

class SceneObject;

namespace fighting {

class BattleRunner;

class BattleScreen : public FightScreen {
public:
    // The runner of the match (its object is switched on with the screen and left standing after it).
    Ref<BattleRunner> runner;
    // Shown at each battle start (the start panel).
    Ref<SceneObject> startPanel;

    // Starts the match.
    void OnShow() override;
    // Stops it.
    void OnHide() override;
    // Watches for the end of the match.
    void update() override;

private:
    bool resultQueued_ = false;
};

}  // namespace fighting
}  // namespace vp
