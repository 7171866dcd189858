/*
 * Keeps an accessory's ownership as an integer in the preferences store under the item's Name.
 */
#include "economy/accessories.h"

#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"

namespace vorthane {

// Without a name there is no key to ask.
bool Accessories::accessoriesUnlocked() const { return !Name.empty() && vp::prefs().getInt(Name) == 1; }

void Accessories::setAccessoriesUnlocked(int value) const { vp::prefs().setInt(Name, value); }

VP_REGISTER(Accessories) {
    type.VP_FIELD(Name).VP_FIELD(accessoriesNo).VP_FIELD(accessoriesPrice).VP_FIELD(objt).VP_FIELD(isEquiped);
}

}  // namespace vorthane
