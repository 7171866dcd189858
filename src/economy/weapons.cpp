/*
 * Ownership is kept in the preference store under the item's name, with no copy in the struct.
 */
#include "economy/weapons.h"

#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"

namespace vorthane {

// An empty Name counts as not owned without reading the store.
bool Weapons::weaponUnlocked() const { return !Name.empty() && vp::prefs().getInt(Name) == 1; }

void Weapons::setWeaponUnlocked(int value) const { vp::prefs().setInt(Name, value); }

VP_REGISTER(Weapons) {
    type.VP_FIELD(Name).VP_FIELD(weaponNo).VP_FIELD(weaponPrice).VP_FIELD(objt).VP_FIELD(isEquiped);
}

}  // namespace vorthane
