/*
 * Passes the start of a battle on to the manager, whose startLoading does the work.
 */
#include "platform/fighting/loading_battle_screen.h"

#include "platform/engine/log.h"
#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

void LoadingBattleScreen::StartBattle() {
    FightManager* m = manager("battle not started");
    if (!m) return;
    // A mismatch is only logged; the manager is still told to load.
    if (m->loadingScreen.get() != this) log::error("LoadingBattleScreen: not the manager's loading screen");
    m->startLoading();
}

VP_REGISTER(LoadingBattleScreen) {
    type.base<FightScreen>().VP_METHOD(StartBattle);
}

}  // namespace vp::fighting
