/*
 * Registers the two static flags, with no base type.
 */
#include "services/plugins_initialization.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(PluginsInitialization) {
    type.VP_STATIC(isConsent).VP_STATIC(isRewarded);
}

}  // namespace vorthane
