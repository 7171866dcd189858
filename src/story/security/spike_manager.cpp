/*
 * Registers the marker type and its base for reflection.
 */
#include "story/security/spike_manager.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(SpikeManager) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
