// LowMemory: a development switch. On its first frame it keeps its object across scene loads and
// turns the log's console output off for the rest of the run (lines are still recorded).
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class LowMemory : public vp::Behaviour {
public:
    void start() override;
};

}  // namespace vorthane
