// DestroyScript: removes its own object `destroyTime` seconds of game time after its first frame.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class DestroyScript : public vp::Behaviour {
public:
    int destroyTime = 30;

    // Schedules the removal.
    void start() override;
};

}  // namespace vorthane
