/*
 * Registers the per-level item list with the reflection registry.
 */
#include "story/security/level_alarm_deactivate.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(LevelAlarmDeactivate) { type.VP_FIELD(items); }

}  // namespace vorthane
