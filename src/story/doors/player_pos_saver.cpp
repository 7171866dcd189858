/*
 * Registers a marker component that carries no data or logic.
 */
#include "story/doors/player_pos_saver.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(PlayerPosSaver) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
