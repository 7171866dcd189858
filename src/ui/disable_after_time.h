// DisableAfterTime: some time after it is shown, hides its object and then another object, or,
// when there is none, asks the story level manager to check the level's tasks.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class DisableAfterTime : public vp::Behaviour {
public:
    // Game seconds before hiding.
    float disableTimer = 10.0f;
    // Hidden together with this object (when unset, the level's tasks are checked instead).
    vp::Ref<vp::SceneObject> OtherObjectToDisable;

    // Starts the wait.
    void onEnable() override;
    // Hides the level manager's guide arrows.
    void Level_4_Arrows_off();

private:
    vp::Routine disableLater();
};

}  // namespace vorthane
