// PendingMiniGame: stands on a mini-game panel until that mini-game is built. Opening the panel
// logs "not yet built"; its bypass button gives the outcome a won game gives (cameras or beams
// off, the lock-pick door open, the spikes down) and closes the panel.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

// The mini-game a panel waits for.
enum class MiniGameKind { WireBoard = 0, LockPick = 1, Keypad = 2 };

class PendingMiniGame : public vp::Behaviour {
public:
    // The game this panel will hold.
    MiniGameKind kind = MiniGameKind::WireBoard;

    // Logs that the game is not yet built.
    void onEnable() override;
    // The won game's outcome, then only the play HUD is shown.
    void Bypass();
};

}  // namespace vorthane
