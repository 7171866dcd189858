/*
 * start makes the object's root persistent, then switches the log output off; nothing here
 * switches it back on.
 */
#include "services/low_memory.h"

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void LowMemory::start() {
    vp::keepRootAcrossLoads(object());
    vp::log::setOutputEnabled(false);
}

VP_REGISTER(LowMemory) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
