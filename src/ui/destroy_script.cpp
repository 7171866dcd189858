/*
 * Hands its object to the engine for delayed destruction, counting a negative destroyTime as 0.
 */
#include "ui/destroy_script.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void DestroyScript::start() { vp::engine().destroy(object(), std::max(destroyTime, 0)); }

VP_REGISTER(DestroyScript) { type.base<vp::Behaviour>().VP_FIELD(destroyTime); }

}  // namespace vorthane
