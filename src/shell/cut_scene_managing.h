// CutSceneManaging: in a cut-scene scene, leaves for the main menu 24 s (game time) after its
// first frame, skipped or not.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class CutSceneManaging : public vp::Behaviour {
public:
    // Schedules the jump.
    void start() override;
    // Loads the main menu.
    void SceneJump();
};

}  // namespace vorthane
