/*
 * Registers a marker component that adds no fields or methods.
 */
#include "story/doors/enable_task_ui.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(EnableTaskUI) { type.base<vp::Behaviour>(); }

}  // namespace vorthane
