// CompleteScriptBeatEmUp: a marker the beat 'em up kit's scenes may carry; it has no data and does nothing.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class CompleteScriptBeatEmUp : public vp::Behaviour {};

}  // namespace vorthane
