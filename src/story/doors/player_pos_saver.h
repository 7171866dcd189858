// PlayerPosSaver: marks a place the prisoner's position is kept for; it has no behaviour of its
// own.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class PlayerPosSaver : public vp::Behaviour {};

}  // namespace vorthane
