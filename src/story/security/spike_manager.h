// SpikeManager: marks the group that holds a level's spike traps; it has no behaviour of its own.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class SpikeManager : public vp::Behaviour {};

}  // namespace vorthane
