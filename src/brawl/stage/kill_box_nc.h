// KillBoxNC: a trigger volume that removes whatever falls in, and can restart the stage.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"

namespace vorthane {

class KillBoxNC : public vp::Behaviour {
public:
    bool RestartOnPlayerKill = false;  // the player falling in restarts the stage
    bool RestartOnEnemyKill = false;   // an enemy falling in restarts the stage

    // Removes what came in (after starting the restart, when it asks for one).
    void onTriggerEnter(vp::Collider* other) override;
    // Whether the stage restart is under way.
    bool restarting() const { return restarting_; }

private:
    vp::Routine restart();
    bool restarting_ = false;
};

}  // namespace vorthane
