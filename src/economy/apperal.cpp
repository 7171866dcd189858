/*
 * Reads and writes an outfit's ownership directly in the preferences store, without a cached copy,
 * so a check sees the latest stored value.
 */
#include "economy/apperal.h"

#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"

namespace vorthane {

// Only exactly 1 counts as owned.
bool Apperal::apperalUnlocked() const { return !Name.empty() && vp::prefs().getInt(Name) == 1; }

void Apperal::setApperalUnlocked(int value) const { vp::prefs().setInt(Name, value); }

VP_REGISTER(Apperal) {
    type.VP_FIELD(Name).VP_FIELD(apperalNo).VP_FIELD(apperalPrice).VP_FIELD(apperalMaterial).VP_FIELD(meshRenderer).VP_FIELD(isEquiped);
}

}  // namespace vorthane
