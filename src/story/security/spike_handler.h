// SpikeHandler: a spike trap, one child per row of spikes; each row's third child is the spikes.
// Opening the trap sinks every row's spikes into the floor.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class SpikeHandler : public vp::Behaviour {
public:
    // Sinks every row's spikes (its third child) to local (0, -1.287, 0): below the floor, out of
    // the way.
    void TaskDone();
};

}  // namespace vorthane
