/*
 * Registers the type as a plain behaviour, without fields or methods.
 */
#include "brawl/stage/level_complete_trig_beat_em_up.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(LevelCompleteTrigBeatEmUp) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
