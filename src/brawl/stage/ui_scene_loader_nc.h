// UISceneLoaderNC: loads a scene by name one game second after asked; a second ask meanwhile is ignored.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"

namespace vorthane {

class UISceneLoaderNC : public vp::Behaviour {
public:
    // Loads `sceneName` after 1 s of game time, unless a load is already pending.
    void LoadScene(std::string sceneName);
    // Whether a load is pending.
    bool loadInProgress() const { return loadSceneInProgress_; }

private:
    vp::Routine load(std::string sceneName);
    bool loadSceneInProgress_ = false;
};

}  // namespace vorthane
