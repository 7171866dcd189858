// LevelCompleteTrigger: the player reaching it sets the level's task flag, asks the level
// manager to check completion and removes the trigger.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class LevelCompleteTrigger : public vp::Behaviour {
public:
    // The player entered: taskTrigger, checkTask, then the trigger's object is deactivated.
    void onTriggerEnter(vp::Collider* other) override;
};

}  // namespace vorthane
