/*
 * Registers the enum's two values by name for reflection.
 */
#include "story/security/wire_board_type.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(wireBoardType) { type.VP_ENUM(Camera).VP_ENUM(LaserBeam); }

}  // namespace vorthane
