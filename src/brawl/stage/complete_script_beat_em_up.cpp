/*
 * Makes the class known to the reflection registry, with no fields or methods.
 */
#include "brawl/stage/complete_script_beat_em_up.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(CompleteScriptBeatEmUp) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
