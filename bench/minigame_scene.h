// The story scene with one of its mini-game panels open, as the benchmarks play them: the wire
// board on level 4 (the beams' board), the lock pick on level 9's final gate, the keypad on
// level 7's spike trap; each in play, its countdown and the level's kept from running out.
#pragma once

#include "platform/engine/engine.h"
#include "shell/level_selection.h"
#include "story/level/game_manager.h"
#include "story/level/ui_manager.h"
#include "story/minigames/pick_lock.h"
#include "story/minigames/security_machine_handling.h"
#include "story/minigames/wire_board.h"
#include "story_scene.h"

namespace bench {

// 0 the wire board, 1 the lock pick, 2 the keypad.
inline constexpr int kMiniGames = 3;
inline constexpr int kMiniGameLevel[kMiniGames] = {4, 9, 7};
inline constexpr int kMiniGamePanel[kMiniGames] = {8, 9, 10};
inline constexpr const char* kMiniGameName[kMiniGames] = {"wire board", "lock pick", "keypad"};

// Plays the mini-game's level, opens its panel (unless `open` is false: the level alone, for
// comparison) and settles it for a second.
inline bool openMiniGame(int game, bool open = true) {
    if (game < 0 || game >= kMiniGames || !playStoryLevel(kMiniGameLevel[game])) return false;
    vorthane::UIManager* ui = vorthane::UIManager::Instance.get();
    if (!ui) return false;
    if (open) ui->activatingPanels(kMiniGamePanel[game]);
    for (int i = 0; i < 60; ++i) vp::engine().frame(kFrame);
    return ui->panels.size() > static_cast<size_t>(kMiniGamePanel[game]) &&
           ui->panels[static_cast<size_t>(kMiniGamePanel[game])]->activeSelf() == open;
}

// Winds the countdowns back, so a long run never ends the game or the level (outside the timing).
inline void keepMiniGameOpen(int game) {
    if (vorthane::GameManager* gm = vorthane::GameManager::Instance.get()) gm->gamePlayTimer = 1000;
    if (game == 0) {
        if (auto* board = vp::engine().findObjectOfType<vorthane::WireBoard>()) board->timer = 180;
    } else if (game == 1) {
        if (auto* lock = vp::engine().findObjectOfType<vorthane::PickLock>()) lock->timer = 90;
    } else if (auto* keypad = vp::engine().findObjectOfType<vorthane::SecurityMachineHandling>()) {
        if (keypad->secondsLeft() < 10) {  // the keypad's time is its own: open it afresh
            vp::SceneObject* panel = keypad->object();
            panel->setActive(false);
            panel->setActive(true);
        }
    }
}

}  // namespace bench
