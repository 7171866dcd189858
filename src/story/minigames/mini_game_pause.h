// MiniGamePause: the pause of a mini-game panel. The panel covers the HUD's pause button, so it
// brings its own: pausing stops game time (the game's lights, pick, countdowns and the level's
// freeze) and shows the panel's pause overlay; resuming restores them. Escape and the
// controller's Start button do the same.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class MiniGamePause : public vp::Behaviour {
public:
    // The overlay shown while paused (its resume button calls Resume).
    vp::Ref<vp::SceneObject> overlay;

    // Time scale 0 and the overlay.
    void Pause();
    // Time scale 1, the overlay hidden.
    void Resume();
    // Whether this panel has paused the game.
    bool paused() const { return paused_; }

    // Starts unpaused, the overlay hidden.
    void onEnable() override;
    // Escape or Start toggles the pause.
    void update() override;
    // A panel closed while paused gives the time back.
    void onDisable() override;

private:
    bool paused_ = false;
};

}  // namespace vorthane
