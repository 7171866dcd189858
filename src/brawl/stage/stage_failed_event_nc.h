// StageFailedEventNC: on the game-over panel — each showing logs "BeatEmUp_Failed" with the count
// of stage starts.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class StageFailedEventNC : public vp::Behaviour {
public:
    // The failure event.
    void onEnable() override;
};

}  // namespace vorthane
