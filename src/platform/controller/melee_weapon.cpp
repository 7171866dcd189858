/*
 * Registers the held weapon's damage and reach with the reflection registry.
 */
#include "platform/controller/melee_weapon.h"

#include "platform/reflect/registry.h"

namespace vp {

VP_REGISTER(MeleeWeapon) { type.base<Behaviour>().VP_FIELD(damage).VP_FIELD(range); }

}  // namespace vp
