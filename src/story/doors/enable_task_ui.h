// EnableTaskUI: marks the objects of a level's task display; it has no behaviour of its own.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class EnableTaskUI : public vp::Behaviour {};

}  // namespace vorthane
